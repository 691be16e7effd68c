/*
 * Sends each message at or above the minimum level to one process-wide sink, or to stderr when
 * none is set. LogCapture borrows that sink for its lifetime to collect lines, then puts the
 * previous one back.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex; // the I/O thread of engine/net may log too
Log::Sink g_sink;
LogLevel g_minimum = LogLevel::Info;

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    // Held while the sink runs, so a sink must not log or swap sinks itself: std::mutex is not
    // recursive.
    std::lock_guard lock(g_mutex);
    if (static_cast<int>(level) < static_cast<int>(g_minimum)) return;
    if (g_sink) {
        g_sink(level, text);
        return;
    }
    // The length is passed because a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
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

LogCapture::LogCapture() {
    _previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    });
}

// Nested captures must end in reverse order, or an outer sink is restored too early.
LogCapture::~LogCapture() { Log::SetSink(std::move(_previous)); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

size_t LogCapture::Count(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& line : _lines)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

} // namespace engine
