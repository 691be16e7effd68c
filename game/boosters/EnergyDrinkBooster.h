#pragma once
// The stamina boost: the user player stops tiring until the lifetime is over.
#include "engine/tween/Tween.h"
#include "game/economy/Booster.h"

namespace game {

class EnergyDrinkBooster : public Booster {
public:
    static constexpr float MUSCLE_DELAY = 0.3f; // real seconds

    void GetBoost() override;
    void OnDisable() override;

private:
    void SetEndlessStamina();
    void EndBoost();

    engine::Tween _lifetimeTween;
    engine::Tween _muscleCall;
    float _tireSpeed = 0.0f;       // remembered while the boost runs
    float _exhaustPerShoot = 0.0f; // the record's own amount, before the owned yields scale it
};

} // namespace game
