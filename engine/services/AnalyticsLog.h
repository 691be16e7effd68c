#pragma once
// The desktop's analytics record: one JSON object per line in <data>/analytics.jsonl,
// shared by every outside service (analytics, attribution, push, social network), each
// under its own "channel".
//
// Each line goes to the file with one write() on an O_APPEND descriptor, so once Append
// returns the line is in the kernel's hands and a killed process loses nothing it
// appended; buffering for a second would save one system call per event (a few per
// frame) and lose that second on a kill. A power cut is not covered (no fsync per event).
// A line torn anyway (a full disk, a kill inside a huge write) is cut off on the next
// open, with one log line. At the size limit the file is renamed to analytics.1.jsonl
// (older ones shift up to keepFiles) and a fresh one is started.
//
// Parameters whose names say they hold a secret (token, key, secret, password,
// credential) are written as "[redacted]": the file is shared with testers and tools.
// Main thread only.
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct AnalyticsLogOptions {
    uint64_t maxBytes = 4u << 20; // rotate when a line would take the file past this
    int keepFiles = 3;            // analytics.1.jsonl ... analytics.<keepFiles>.jsonl
};

class AnalyticsLog {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    static constexpr const char* REDACTED = "[redacted]";

    // Opens or creates <folder>/analytics.jsonl (and the folder). When it cannot be
    // opened, events are dropped for this run, with one log line.
    explicit AnalyticsLog(const std::filesystem::path& folder, AnalyticsLogOptions options = {});
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // One line: {"time", "channel", "name", "level", "params"}; params is a JSON object
    // (null or empty: written as {}).
    void Append(std::string_view channel, std::string_view name, int level, const nlohmann::json& params = {});

    // What a writer thinks of a parameter name: true when its value must not be stored.
    static bool IsSecretName(std::string_view name);
    // Milliseconds since the Unix epoch, as ISO-8601 UTC text ("2026-12-25T08:30:00.123Z").
    static std::string FormatTime(std::chrono::system_clock::time_point time);

    const std::filesystem::path& File() const { return _file; }
    bool IsOpen() const { return _fd >= 0; }
    uint64_t LinesWritten() const { return _linesWritten; }

private:
    void Open();
    void RepairTornTail();
    void Rotate();
    void WriteAll(const std::string& line);

    std::filesystem::path _folder;
    std::filesystem::path _file;
    AnalyticsLogOptions _options;
    int _fd = -1;
    uint64_t _size = 0;
    uint64_t _linesWritten = 0;
    bool _writeFailed = false; // logged once; later failures stay quiet
};

} // namespace engine
