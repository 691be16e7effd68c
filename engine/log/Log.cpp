/*
 * Sends each log line that passes the minimum level to the tap, and then either to the sink or to
 * the file and stderr. One mutex guards all of this state, and the helpers ending in Locked expect
 * the caller to hold it. File writes count bytes and rotate the generations once the limit is
 * reached. LogCapture plugs in as a sink and puts the earlier one back when it ends.
 */
#include "engine/log/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

std::mutex g_mutex; // the I/O thread of engine/net and the preference writer log too
Log::Sink g_sink;
Log::Sink g_tap;
LogLevel g_minimum = LogLevel::Info;
LogLevel g_stderrMinimum = LogLevel::Info;

struct LogFile {
    std::filesystem::path path;
    std::FILE* file = nullptr;
    std::size_t bytes = 0;
    std::size_t maxBytes = Log::DEFAULT_FILE_BYTES;
};
LogFile g_file;

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

bool AtLeast(LogLevel level, LogLevel minimum) { return static_cast<int>(level) >= static_cast<int>(minimum); }

std::filesystem::path OldFile(const std::filesystem::path& file, int generation) {
    std::filesystem::path old = file;
    old += "." + std::to_string(generation);
    return old;
}

void CloseFileLocked() {
    if (g_file.file) std::fclose(g_file.file);
    g_file.file = nullptr;
}

bool OpenFileLocked() {
    // Opens for appending; the e flag keeps the descriptor from being inherited across exec.
    g_file.file = std::fopen(g_file.path.c_str(), "ae");
    if (!g_file.file) return false;
    std::error_code error;
    auto size = std::filesystem::file_size(g_file.path, error);
    // Counting what the file already holds makes the size limit apply across runs and not just to
    // this one.
    g_file.bytes = error ? 0 : static_cast<std::size_t>(size);
    return true;
}

// <file> becomes <file>.1 and the older generations move up by one; the oldest is dropped.
void RotateLocked() {
    CloseFileLocked();
    std::error_code error;
    // Works from the oldest down so no generation overwrites one still to be moved: .2 becomes .3,
    // then .1 becomes .2. A generation that does not exist yet just sets error, which is ignored.
    for (int generation = Log::KEPT_OLD_FILES - 1; generation >= 1; --generation)
        std::filesystem::rename(OldFile(g_file.path, generation), OldFile(g_file.path, generation + 1), error);
    std::filesystem::rename(g_file.path, OldFile(g_file.path, 1), error);
    OpenFileLocked();
}

void WriteFileLocked(LogLevel level, std::string_view text) {
    auto now = std::chrono::system_clock::now();
    auto seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part below one second: 1700000000123 ms gives 123, printed as .123Z.
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    int written = std::fprintf(g_file.file, "%s.%03dZ [%s] %.*s\n", stamp, static_cast<int>(millis), LevelName(level),
                               static_cast<int>(text.size()), text.data());
    std::fflush(g_file.file); // a kill keeps every line written before it
    if (written > 0) g_file.bytes += static_cast<std::size_t>(written);
    // Checked after the write, so a line is not split between files and a file may pass the limit
    // by part of its last line. With a limit of 100, a 30-byte line on top of 90 bytes makes 120
    // and then rotates.
    if (g_file.bytes >= g_file.maxBytes) RotateLocked();
}

} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(g_mutex);
    if (!AtLeast(level, g_minimum)) return;
    // The tap and the sink run with g_mutex held, so they must not call Log themselves: the mutex
    // is not recursive.
    if (g_tap) g_tap(level, text);
    if (g_sink) {
        g_sink(level, text);
        return;
    }
    // The handle is also null when reopening after a rotation failed; lines then go on to stderr
    // alone.
    if (g_file.file) WriteFileLocked(level, text);
    if (AtLeast(level, g_stderrMinimum))
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

Log::Sink Log::SetTap(Sink tap) {
    std::lock_guard lock(g_mutex);
    // The swap leaves the old tap in the parameter, which is returned. As Write calls the tap
    // under the same lock, no thread is still inside the old one afterwards.
    std::swap(g_tap, tap);
    return tap;
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(g_mutex);
    g_minimum = level;
}

void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(g_mutex);
    g_stderrMinimum = level;
}

bool Log::OpenFile(const std::filesystem::path& file, std::size_t maxBytes) {
    std::lock_guard lock(g_mutex);
    CloseFileLocked();
    g_file.path = file;
    // A limit of 0 would rotate after each line, so it selects the default of 1,048,576 bytes.
    g_file.maxBytes = maxBytes > 0 ? maxBytes : DEFAULT_FILE_BYTES;
    if (!OpenFileLocked()) return false;
    if (g_file.bytes >= g_file.maxBytes) RotateLocked();
    return g_file.file != nullptr;
}

void Log::CloseFile() {
    std::lock_guard lock(g_mutex);
    CloseFileLocked();
}

LogCapture::LogCapture() {
    _previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    });
}

// Puts back what was installed at construction, so nested captures must end in reverse order.
LogCapture::~LogCapture() { Log::SetSink(std::move(_previous)); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines and not occurrences: a line containing the fragment twice adds one. An empty
// fragment matches each line.
size_t LogCapture::Count(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& line : _lines)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

} // namespace engine
