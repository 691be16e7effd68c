#pragma once
// Engine log: information, warning and error lines from any thread.
//
// Lines go to stderr from the stderr level up (Info unless changed) and, once OpenFile is
// called, every line from the minimum level up goes to that file with a UTC time stamp. The
// file rotates: past its size limit it becomes <file>.1 (older ones move to .2, .3) and a
// fresh file starts. Tests install a capture sink, which replaces both, to assert on lines.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static constexpr std::size_t DEFAULT_FILE_BYTES = 1 << 20;
    static constexpr int KEPT_OLD_FILES = 3; // <file>.1 .. <file>.3

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Sees every line that passes the minimum level, before the sink or stderr and the file,
    // without replacing them (the debug console's copy). Empty: none. Returns the previous one.
    static Sink SetTap(Sink tap);
    // Replaces the sink; an empty sink restores stderr and the file. Returns the previous one.
    static Sink SetSink(Sink sink);
    // Lines below this level are dropped before reaching any sink.
    static void SetMinimumLevel(LogLevel level);
    // Lines below this level stay out of stderr (they still reach the file).
    static void SetStderrLevel(LogLevel level);

    // Appends to file from now on, rotating past maxBytes. False (and the file stays off)
    // when it cannot be opened. Replaces a file opened before.
    static bool OpenFile(const std::filesystem::path& file, std::size_t maxBytes = DEFAULT_FILE_BYTES);
    static void CloseFile();
};

// Collects every line while alive, for tests. Restores the previous sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<LogLine> _lines;
    Log::Sink _previous;
};

} // namespace engine
