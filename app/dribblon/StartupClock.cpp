/*
 * Splits the time since launch into back-to-back named phases and lists them in seconds.
 */
#include "StartupClock.h"

#include <cstdio>

namespace app {

void StartupClock::Mark(std::string phase) {
    const Clock::time_point now = Clock::now();
    _phases.push_back({std::move(phase), std::chrono::duration<double>(now - _last).count()});
    // The same reading ends this phase and starts the next, so the phases sum to Total().
    _last = now;
}

std::string StartupClock::Breakdown() const {
    std::string out;
    for (const Phase& phase : _phases) {
        char figure[32];
        std::snprintf(figure, sizeof figure, " %.3f", phase.seconds);
        out += (out.empty() ? "" : ", ") + phase.name + figure;
    }
    return out;
}

} // namespace app
