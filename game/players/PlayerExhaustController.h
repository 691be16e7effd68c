#pragma once
// Drains stamina while the player works and with every shot, restores it while resting.
// Stamina is time: the current exhaustion time grows towards the maximum (the stamina).
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "game/players/PlayerStats.h"

namespace game {

class Player;

class PlayerExhaustController : public engine::Behaviour {
public:
    engine::Event<> PlayerExhausted; // once per reaching the maximum
    engine::Event<> ExhaustionUpdate; // after every change below the maximum

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    void IncreaseExhaustion();         // one frame of work
    void IncreaseExhaustionOnShoot();  // the cost of a released shot, over 0.3 s
    void DecreaseExhaustion();         // one frame of rest
    void ResetExhaust();
    void SetExhaustionInstant(float targetPoint, float duration);
    void StopInstantExhaustion();
    // Remaining fraction: 1 rested, 0 exhausted (a shot can push it slightly below 0).
    float GetClampedStamina() const;
    void UpdateMaxExhaustionTime();
    PlayerExhaustStats& GetExhaustStats() const;

    bool IsExhaustedCompletely() const { return _isExhaustedCompletely; }

private:
    void SetPlayerExhaustState();
    void UpdateStep();

    Player* _player = nullptr;
    PlayerStats* _stats = nullptr;
    bool _isExhaustedCompletely = false;
    engine::Tween _instantExhaustTween;
    mutable PlayerExhaustStats _fallbackStats;
};

} // namespace game
