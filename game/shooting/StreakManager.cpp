/*
 * Adds a step to the streak for each perfect basket, starting again from 0 after too long a gap,
 * and turns the streak into a capped pitch.
 */
#include "game/shooting/StreakManager.h"

#include <algorithm>

namespace game {

void StreakManager::IncreaseStreak() {
    const Clock::time_point now = m_clock();
    const std::chrono::duration<double> since = now - _lastStreakTime;
    if (since.count() > static_cast<double>(m_timeOutDuration)) _streak = 0.0f;
    _streak += m_increasePerPerfect;
    _lastStreakTime = now;
}

// With the defaults, three quick baskets give about 0.75 + 0.15 = 0.9. The streak itself is not
// capped, only the pitch.
float StreakManager::GetStreakPitch() const { return std::min(m_maxPitch, m_minPitch + _streak); }

} // namespace game
