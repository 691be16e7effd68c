/*
 * Passes on the first copy of a line and counts what it holds back. Write looks the text up in
 * _lines: a copy inside that line's own window only raises its count, while a new or expired text
 * must fit the shared budget. Windows have no timer; they end when a later Write or Flush finds
 * the time has passed. Both hold _mutex while they use the helpers, which take no lock.
 */
#include "server/LogLimiter.h"

#include "engine/core/Log.h"

#include <chrono>

namespace server {

LogLimiter::LogLimiter(Limits limits, Clock clock) : _limits(limits), _clock(std::move(clock)) {}

LogLimiter::Clock LogLimiter::SteadyClock() {
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

namespace {
// 1234567 -> "1,234,567"
std::string Grouped(size_t n) {
    std::string digits = std::to_string(n);
    // Signed, so a number of three digits or fewer skips the loop. Going from the right keeps the
    // earlier positions valid: 1234567 gets commas at 4, then at 1.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(size_t(i), ",");
    return digits;
}
} // namespace

void LogLimiter::WriteRepeats(const std::string& text, const Entry& entry) {
    engine::Log::Write(entry.level, text + (entry.repeats == 1 ? " (repeated once)"
                                                               : " (repeated " + Grouped(entry.repeats) + " times)"));
}

void LogLimiter::StartWindowIfOver(double now) {
    if (now - _windowStart < _limits.windowSeconds)
        return;
    if (_overBudget > 0) {
        engine::Log::Warning(Grouped(_overBudget) + " more warnings were not written (log budget)");
    }
    _windowStart = now;
    _written = 0;
    _overBudget = 0;
}

void LogLimiter::Write(engine::LogLevel level, const std::string& text) {
    std::lock_guard lock(_mutex);
    double now = _clock();
    StartWindowIfOver(now);
    auto it = _lines.find(text);
    if (it != _lines.end()) {
        if (now - it->second.since < _limits.windowSeconds) {
            ++it->second.repeats;
            return;
        }
        // The old count must go out before the erase drops it. The text then competes for the
        // budget as if new.
        if (it->second.repeats > 0)
            WriteRepeats(text, it->second);
        _lines.erase(it);
    }
    // Texts stay in _lines until they return after their window or Flush removes them, so the
    // table can be full while the budget is not.
    if (_written >= _limits.linesPerWindow || _lines.size() >= _limits.trackedLines) {
        ++_overBudget;
        return;
    }
    ++_written;
    _lines.emplace(text, Entry{now, 0, level});
    engine::Log::Write(level, text);
}

void LogLimiter::Flush(bool everything) {
    std::lock_guard lock(_mutex);
    double now = _clock();
    for (auto it = _lines.begin(); it != _lines.end();) {
        if (everything || now - it->second.since >= _limits.windowSeconds) {
            if (it->second.repeats > 0)
                WriteRepeats(it->first, it->second);
            it = _lines.erase(it);
        } else {
            ++it;
        }
    }
    // Makes the shared window look long over, so the dropped count is written now too.
    if (everything)
        _windowStart = -1e300;
    StartWindowIfOver(now);
}

} // namespace server
