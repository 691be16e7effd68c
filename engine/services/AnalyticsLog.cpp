/*
 * Builds one JSON line per event and appends it to a file, rotating by size. The constructor opens
 * the file and trims a broken ending; Append then formats the record, rotates if the line would
 * not fit, and writes. A negative _fd means there is no file: Append then drops events, also after
 * a rotation that could not reopen it. _size has to follow the file's real length, because tail
 * repair, rotation and the rollback of a failed write all calculate from it.
 */
#include "engine/services/AnalyticsLog.h"

#include "engine/log/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view SECRET_WORDS[] = {"token", "key", "secret", "password", "credential"};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Copies the parameters in iteration order, swapping the value of a secret-sounding name for the
// marker. Anything that is not an object, null included, gives {}.
nlohmann::ordered_json Redacted(const nlohmann::json& params) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (!params.is_object()) return out;
    for (const auto& [name, value] : params.items())
        out[name] = AnalyticsLog::IsSecretName(name) ? nlohmann::json(AnalyticsLog::REDACTED) : value;
    return out;
}

std::filesystem::path Rotated(const std::filesystem::path& folder, int index) {
    return folder / ("analytics." + std::to_string(index) + ".jsonl");
}

} // namespace

AnalyticsLog::AnalyticsLog(const std::filesystem::path& folder, AnalyticsLogOptions options)
    : _folder(folder), _file(folder / FILE_NAME), _options(options) {
    // Rotate always moves the current file to index 1, so at least one slot must exist.
    if (_options.keepFiles < 1) _options.keepFiles = 1;
    std::error_code error;
    std::filesystem::create_directories(_folder, error);
    Open();
    // Has to follow Open, which sets the _fd and _size it reads.
    RepairTornTail();
}

AnalyticsLog::~AnalyticsLog() {
    if (_fd >= 0) ::close(_fd);
}

// Matches the words anywhere in the name, whatever the case: "AuthToken" is secret, and so is
// "monkey", which contains "key".
bool AnalyticsLog::IsSecretName(std::string_view name) {
    const std::string lower = Lower(name);
    return std::any_of(std::begin(SECRET_WORDS), std::end(SECRET_WORDS),
                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::string AnalyticsLog::FormatTime(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Appends the milliseconds where strftime stopped: 1500 ms since the epoch gives second 1 and
    // ".500Z".
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms % 1000));
    return text;
}

void AnalyticsLog::Open() {
    _fd = ::open(_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (_fd < 0) {
        Log::Error("analytics: cannot open " + _file.string() + " (" + std::strerror(errno) +
                   "); events of this run are not recorded");
        return;
    }
    struct stat info{};
    // O_APPEND continues an existing file, so the count starts from its present length, not from
    // zero.
    _size = ::fstat(_fd, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

// A line that lacks its newline was cut by a kill or a full disk: drop it, keep the rest.
void AnalyticsLog::RepairTornTail() {
    if (_fd < 0 || _size == 0) return;
    // _fd is write-only, so reading the tail needs a descriptor of its own.
    const int reader = ::open(_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0) return;
    char last = '\n';
    if (::pread(reader, &last, 1, static_cast<off_t>(_size - 1)) != 1 || last == '\n') {
        ::close(reader);
        return;
    }
    // Search backwards for the end of the last whole line.
    uint64_t keep = 0;
    std::vector<char> chunk(64 * 1024);
    // Reads 64 KiB blocks from the end towards the start. With 100000 bytes the first block begins
    // at 34464; a last newline at offset 34500 gives keep = 34501, one past it, so the newline
    // stays. If the whole file holds no newline, keep remains 0 and the file is emptied.
    for (uint64_t end = _size; end > 0 && keep == 0;) {
        const uint64_t begin = end > chunk.size() ? end - chunk.size() : 0;
        const auto got = ::pread(reader, chunk.data(), end - begin, static_cast<off_t>(begin));
        if (got <= 0) break;
        for (auto i = got; i > 0; --i)
            if (chunk[static_cast<size_t>(i - 1)] == '\n') {
                keep = begin + static_cast<uint64_t>(i);
                break;
            }
        end = begin;
    }
    ::close(reader);
    if (::ftruncate(_fd, static_cast<off_t>(keep)) != 0) return;
    Log::Warning("analytics: dropped a torn last line of " + std::to_string(_size - keep) + " bytes in " +
                 _file.string());
    _size = keep;
}

void AnalyticsLog::Rotate() {
    ::close(_fd);
    _fd = -1;
    std::error_code error;
    std::filesystem::remove(Rotated(_folder, _options.keepFiles), error);
    // Goes from the highest index down so no rename lands on a file still to be moved. With
    // keepFiles = 3, file 3 is deleted, 2 becomes 3, 1 becomes 2, and the current file then takes
    // 1.
    for (int i = _options.keepFiles - 1; i >= 1; --i)
        if (std::filesystem::exists(Rotated(_folder, i), error))
            std::filesystem::rename(Rotated(_folder, i), Rotated(_folder, i + 1), error);
    std::filesystem::rename(_file, Rotated(_folder, 1), error);
    Open();
}

void AnalyticsLog::WriteAll(const std::string& line) {
    const uint64_t start = _size;
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(_fd, line.data() + done, line.size() - done);
        // A signal interrupted the call before it wrote anything, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!_writeFailed)
                Log::Error("analytics: writing " + _file.string() + " failed (" + std::strerror(errno) + ")");
            _writeFailed = true;
            // Take back what went out, so the lines after this one stay whole.
            if (::ftruncate(_fd, static_cast<off_t>(start)) == 0) _size = start;
            return;
        }
        // write may accept only part of the line; the loop goes on from the first unwritten byte.
        done += static_cast<size_t>(n);
        _size += static_cast<uint64_t>(n);
    }
    ++_linesWritten;
}

void AnalyticsLog::Append(std::string_view channel, std::string_view name, int level, const nlohmann::json& params) {
    if (_fd < 0) return;
    const nlohmann::ordered_json record = {
        {"time", FormatTime(std::chrono::system_clock::now())},
        {"channel", channel},
        {"name", name},
        {"level", level},
        {"params", Redacted(params)},
    };
    // Invalid UTF-8 from outside (a push sender, a team name) is replaced, not thrown.
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    // The first test lets a line longer than maxBytes go into an empty file instead of rotating
    // that empty file away. With maxBytes = 100 and _size = 90, a 10-byte line still fits and an
    // 11-byte one rotates.
    if (_size > 0 && _size + line.size() > _options.maxBytes) {
        Rotate();
        if (_fd < 0) return;
    }
    WriteAll(line);
}

} // namespace engine
