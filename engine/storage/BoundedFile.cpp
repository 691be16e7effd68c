#include "engine/storage/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Why st does not describe a usable file; empty when it does.
std::string Refusal(const struct stat& st, std::size_t maxBytes) {
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return "larger than " + SizeText(maxBytes);
    return {};
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

} // namespace

std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& why) {
    // Non-blocking so opening a FIFO returns at once and is refused by the type check.
    Descriptor in{open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st{};
    if (fstat(in.fd, &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (why = Refusal(st, maxBytes); !why.empty()) return std::nullopt;
    // The file may grow while we read: never take more than the cap.
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = read(in.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) break;
        if (text.size() + static_cast<std::size_t>(got) > maxBytes) {
            why = "larger than " + SizeText(maxBytes);
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

std::string CheckBoundedFile(const std::filesystem::path& file, std::size_t maxBytes) {
    struct stat st{};
    if (stat(file.c_str(), &st) != 0) return errno == ENOENT ? std::string() : std::strerror(errno);
    return Refusal(st, maxBytes);
}

} // namespace engine
