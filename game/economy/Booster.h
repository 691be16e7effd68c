#pragma once
// A short-lived help for the user player (the accuracy boost, the energy drink). The concrete
// boosters live in game/boosters; screens and the meter only need this face of them.
#include "engine/core/Behaviour.h"

#include <functional>

namespace game {

class Booster : public engine::Behaviour {
public:
    float m_lifeTime = 10.0f;                    // seconds of game time; the remote value replaces it
    std::function<void()> m_showButton;          // this boost's button on the booster screen
    std::function<void()> m_hideButton;

    virtual void GetBoost() = 0; // starts the boost now; a running one restarts its timer
    void ShowBoosterButton() {
        if (m_showButton) m_showButton();
    }
    void HideBoosterButton() {
        if (m_hideButton) m_hideButton();
    }

    // b false (a boost's end) also runs m_onBoostEnded: the booster button's cooldown restarts.
    void SetBoostingBool(bool b);
    std::function<void()> m_onBoostEnded; // set by the boost manager

    static bool IsCurrentlyBoosted() { return _isCurrentlyBoosted; }
    int TimesStarted() const { return _timesStarted; } // boosts of this kind in this run

    void OnDestroy() override;

protected:
    void CountBoost() { ++_timesStarted; }
    bool _boosting = false; // this booster's own boost runs

private:
    static inline bool _isCurrentlyBoosted = false;
    int _timesStarted = 0;
};

} // namespace game
