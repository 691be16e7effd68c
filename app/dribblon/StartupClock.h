#pragma once
// Where the time from launch to the first presented frame goes (the `--perf` line): each
// Mark() books the time since the previous one to a named phase.
#include <chrono>
#include <string>
#include <vector>

namespace app {

class StartupClock {
public:
    using Clock = std::chrono::steady_clock;
    explicit StartupClock(Clock::time_point launched) : _launched(launched), _last(launched) {}

    void Mark(std::string phase);
    // Seconds from launch to the last mark.
    double Total() const { return std::chrono::duration<double>(_last - _launched).count(); }
    // "data 0.01, scene 0.09, window 0.10, first frame 0.20" (seconds per phase, in order).
    std::string Breakdown() const;

private:
    struct Phase {
        std::string name;
        double seconds;
    };
    Clock::time_point _launched;
    Clock::time_point _last;
    std::vector<Phase> _phases;
};

} // namespace app
