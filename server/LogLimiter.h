#pragma once
// Warnings that peers can trigger at will (floods, bad op codes, refused requests, a full
// descriptor table) go through a LogLimiter, so no client and no outage can drown the log.
// An identical line is written once per window; the repeats are counted and written as one
// "… repeated N times" line when the window ends. Distinct lines share a budget per window;
// what exceeds it is counted the same way. Events too frequent for a line each (new accounts)
// go through Info the same way, at their own level. Thread-safe.
#include "engine/core/Log.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class LogLimiter {
  public:
    using Clock = std::function<double()>; // seconds, steady
    struct Limits {
        double windowSeconds = 10;
        size_t linesPerWindow = 500; // distinct lines written per window, across all texts
        size_t trackedLines = 4096;  // texts remembered at once
    };
    LogLimiter(Limits limits, Clock clock);
    LogLimiter() : LogLimiter(Limits{}, SteadyClock()) {}
    ~LogLimiter() { Flush(true); }
    LogLimiter(const LogLimiter&) = delete;
    LogLimiter& operator=(const LogLimiter&) = delete;

    void Warning(const std::string& text) { Write(engine::LogLevel::Warning, text); }
    void Info(const std::string& text) { Write(engine::LogLevel::Info, text); }
    // Writes the counts of windows that have ended (all of them when `everything`).
    void Flush(bool everything = false);

    static Clock SteadyClock();

  private:
    struct Entry {
        double since = 0;
        size_t repeats = 0;
        engine::LogLevel level = engine::LogLevel::Warning;
    };
    void Write(engine::LogLevel level, const std::string& text);
    static void WriteRepeats(const std::string& text, const Entry& entry);
    void StartWindowIfOver(double now);

    Limits _limits;
    Clock _clock;
    std::mutex _mutex;
    std::unordered_map<std::string, Entry> _lines;
    double _windowStart = -1e300;
    size_t _written = 0;    // distinct lines written in this window
    size_t _overBudget = 0; // lines dropped for the budget in this window
};

} // namespace server
