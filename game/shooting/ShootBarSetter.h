#pragma once
// Sizes and places the user's meter bands from accuracy, the current zone and stamina, and
// copies the zone's ball arc and flight time into the statistics.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace game {

class UserPlayer;
class PlayerExhaustController;

class ShootBarSetter : public engine::Behaviour {
public:
    float m_exhaustEffectToShootBarSpeedStartTime = 0.2f;
    float m_exhaustEffectToShootBarLengthStartTime = 0.4f;

    float StaminaEffectToShootBarSpeed = 1.0f;
    float StaminaEffectToShootBarLength = 1.0f;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetStaminaEffectToShootBar();
    void SetShootBarOrangeScaleBasedOnStamina();
    void SetShootBarOrangeHeightBasedOnAccuracy();
    void SetGreenHeightBasedOnZone();
    void SetOrangePosYBasedOnZone();
    void SetCurveOfBallBasedOnZone();
    void SetDurationOfBallBasedOnZone();

    // The two ramps, for a clamped stamina s (fixed at 0.2 and 0.4 below their thresholds).
    static float SpeedFactor(float s, float threshold);
    static float LengthFactor(float s, float threshold);

private:
    void Subscribe();
    UserPlayer* _userPlayer = nullptr;
    PlayerExhaustController* _exhaustController = nullptr;
    engine::Connection _speedSubscription;
    engine::Connection _lengthSubscription;
    bool _started = false;
};

} // namespace game
