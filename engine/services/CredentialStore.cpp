/*
 * Keeps secrets as one JSON object of key to text in a single file. Nothing is cached: each Read,
 * Write and Erase loads the whole file through ReadAll, and a change goes back whole through
 * WriteAll. OpenCredentialStore uses this file only when the secret service does not open.
 */
#include "engine/services/CredentialStore.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

constexpr std::uintmax_t MAX_FILE_BYTES = 64 * 1024; // a handful of tokens

nlohmann::json ReadAll(const std::filesystem::path& path) {
    std::error_code ec;
    // The normal state before the first Write, so it is not logged.
    if (!std::filesystem::exists(path, ec)) return nlohmann::json::object();
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) > MAX_FILE_BYTES) {
        Log::Error("credentials: " + path.string() + " is not a small regular file; ignored");
        return nlohmann::json::object();
    }
    struct stat info {};
    // The mask picks the group and other bits: 0644 & 077 is 044, so the file is narrowed, while
    // 0600 gives 0.
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
        // Someone widened it: narrow it again before trusting it with more.
        ::chmod(path.c_str(), 0600);
        Log::Warning("credentials: " + path.string() + " was readable by others; now 0600");
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text gives a discarded value, which the object check below
    // also catches.
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object()) {
        Log::Error("credentials: " + path.string() + " is not a JSON object; starting empty");
        return nlohmann::json::object();
    }
    return json;
}

// Written to a 0600 temporary file, flushed, then renamed over the old one: a kill leaves
// either the old or the new file, never half of one, and never a moment of wider access.
bool WriteAll(const std::filesystem::path& path, const nlohmann::json& json) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temporary = path.string() + ".tmp";
    // O_TRUNC drops what an interrupted run left behind; O_NOFOLLOW makes the open fail if the
    // temporary name is a symbolic link.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Log::Error("credentials: cannot write " + temporary.string() + ": " + std::strerror(errno));
        return false;
    }
    const std::string text = json.dump();
    // The mode passed to open counts only when the file is created; this also covers a leftover
    // one.
    bool ok = ::fchmod(fd, 0600) == 0;
    // write may take only part of the text, so the loop resumes at done; an interrupted call is
    // repeated.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename makes it the current file.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even after a failure.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        Log::Error("credentials: cannot write " + path.string() + ": " + std::strerror(errno));
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace

FileCredentialStore::FileCredentialStore(std::filesystem::path folder) : _path(std::move(folder) / "credentials.json") {}

std::optional<std::string> FileCredentialStore::Read(const std::string& key) {
    const nlohmann::json json = ReadAll(_path);
    auto it = json.find(key);
    // A value that is not a string counts as absent.
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool FileCredentialStore::Write(const std::string& key, const std::string& value) {
    nlohmann::json json = ReadAll(_path);
    json[key] = value;
    return WriteAll(_path, json);
}

void FileCredentialStore::Erase(const std::string& key) {
    nlohmann::json json = ReadAll(_path);
    // erase returns the number of entries removed, so an unknown key leaves the file untouched.
    if (json.erase(key) > 0) WriteAll(_path, json);
}

std::unique_ptr<CredentialStore> OpenCredentialStore(const std::filesystem::path& dataFolder) {
    if (auto secrets = SecretServiceCredentialStore::Open()) return secrets;
    return std::make_unique<FileCredentialStore>(dataFolder);
}

} // namespace engine
