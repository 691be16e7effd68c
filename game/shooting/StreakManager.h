#pragma once
// Chains of quick perfect baskets raise the pitch of the perfect swish. Wall-clock time:
// the streak keeps ageing while the game is paused.
#include "game/core/Singleton.h"

#include <chrono>
#include <functional>

namespace game {

class StreakManager : public Singleton<StreakManager> {
public:
    using Clock = std::chrono::system_clock;

    void IncreaseStreak();
    void ResetStreak() { _streak = 0.0f; }
    float GetStreakPitch() const;
    float Streak() const { return _streak; }

    float m_minPitch = 0.75f;
    float m_maxPitch = 1.3f;
    float m_increasePerPerfect = 0.05f;
    float m_timeOutDuration = 4.0f; // seconds between two perfect baskets that keep the streak

    // Where "now" comes from; tests step it by hand.
    std::function<Clock::time_point()> m_clock = [] { return Clock::now(); };

private:
    float _streak = 0.0f;
    Clock::time_point _lastStreakTime = Clock::now();
};

} // namespace game
