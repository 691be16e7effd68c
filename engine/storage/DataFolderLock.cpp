#include "engine/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

// The holder's process id as it wrote it; empty when unreadable.
std::string HolderId(int fd) {
    char text[32] = {};
    ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return {};
    std::string id(text, static_cast<size_t>(got));
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id.find_first_not_of("0123456789") == std::string::npos ? id : std::string();
}

} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / FILE_NAME;
    _fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A folder we may not write can still hold a lock file another run left there.
    if (_fd < 0 && (errno == EACCES || errno == EROFS)) _fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (_fd < 0) {
        _problem = file.string() + ": " + std::strerror(errno);
        return;
    }
    if (flock(_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            _problem = file.string() + ": " + std::strerror(errno);
            return;
        }
        const std::string holder = HolderId(_fd);
        _state = State::HeldElsewhere;
        _problem = folder.string() + " is in use by another copy of the game" +
                   (holder.empty() ? std::string() : " (process " + holder + ")");
        return;
    }
    _state = State::Held;
    const std::string id = std::to_string(getpid()) + "\n";
    if (ftruncate(_fd, 0) == 0) {
        ssize_t written = pwrite(_fd, id.data(), id.size(), 0); // without it a refusal only lacks the id
        (void)written;
    }
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) close(_fd); // releases the lock
}

} // namespace engine
