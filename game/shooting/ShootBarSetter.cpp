/*
 * Translates stamina, accuracy and zone values into the meter's layout and the ball's flight. Each
 * ExhaustionUpdate recomputes the speed and length factors, then writes the length factor to the
 * orange band's vertical scale; the speed factor is kept here for the code that fills the bar. The
 * zone methods copy from CurrentZoneValues when called. Those that set band heights and position
 * do nothing during a boost, whereas stamina scaling and ball flight go on.
 */
#include "game/shooting/ShootBarSetter.h"

#include "engine/core/GameObject.h"
#include "game/economy/Booster.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootMeterData.h"
#include "game/shooting/UserPlayer.h"
#include "game/shooting/ZoneValues.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The ramps are fixed; the editor thresholds only switch them on.
constexpr float SPEED_RAMP = 0.2f;
constexpr float LENGTH_RAMP = 0.4f;

// A running boost owns the meter's layout until it ends.
bool IsBoosted() { return Booster::IsCurrentlyBoosted(); }
} // namespace

float ShootBarSetter::SpeedFactor(float s, float threshold) {
    // The negated test also sends a NaN stamina to 1. Below the threshold the factor falls from 1
    // at stamina 0.2 to 0.4 at 0: stamina 0.1 gives t = 0.5 and a factor of 0.7.
    if (!(s < threshold)) return 1.0f;
    return Lerp(1.0f, 0.4f, std::clamp((SPEED_RAMP - s) / SPEED_RAMP, 0.0f, 1.0f));
}

float ShootBarSetter::LengthFactor(float s, float threshold) {
    if (!(s < threshold)) return 1.0f;
    // Stamina 0.1 gives t = 0.75 and a factor of 0.325; at 0 a tenth of the length is left.
    return Lerp(1.0f, 0.1f, std::clamp((LENGTH_RAMP - s) / LENGTH_RAMP, 0.0f, 1.0f));
}

void ShootBarSetter::Awake() { _userPlayer = GetGameObject().GetComponent<UserPlayer>(); }

void ShootBarSetter::Start() {
    _exhaustController = GetGameObject().GetComponent<PlayerExhaustController>();
    _started = true;
    Subscribe();
}

void ShootBarSetter::OnEnable() {
    // The first subscription waits for Start, because _exhaustController is not looked up until
    // then.
    if (_started) Subscribe();
}

void ShootBarSetter::OnDisable() {
    _speedSubscription.Disconnect();
    _lengthSubscription.Disconnect();
}

void ShootBarSetter::Subscribe() {
    if (!_exhaustController) return;
    // Factors first, so the band is rescaled with the new length.
    _speedSubscription = _exhaustController->ExhaustionUpdate.Connect([this] { SetStaminaEffectToShootBar(); });
    _lengthSubscription =
        _exhaustController->ExhaustionUpdate.Connect([this] { SetShootBarOrangeScaleBasedOnStamina(); });
}

void ShootBarSetter::SetStaminaEffectToShootBar() {
    if (!_exhaustController) return;
    const float s = _exhaustController->GetClampedStamina();
    StaminaEffectToShootBarSpeed = SpeedFactor(s, m_exhaustEffectToShootBarSpeedStartTime);
    StaminaEffectToShootBarLength = LengthFactor(s, m_exhaustEffectToShootBarLengthStartTime);
}

namespace {
ShootMeterData* MeterOf(UserPlayer* player) {
    if (!player || !player->ShootBarCanvasController) return nullptr;
    return player->ShootBarCanvasController->GetBarData();
}
} // namespace

void ShootBarSetter::SetShootBarOrangeScaleBasedOnStamina() {
    if (ShootMeterData* meter = MeterOf(_userPlayer)) meter->SetOrangeScaleY(StaminaEffectToShootBarLength);
}

void ShootBarSetter::SetShootBarOrangeHeightBasedOnAccuracy() {
    if (IsBoosted()) return;
    ShootMeterData* meter = MeterOf(_userPlayer);
    if (!meter || !_userPlayer->PlayerStats) return;
    // Accuracy counts as a percentage: an effect of 0.8 and an accuracy of 50 give a height of
    // 0.4.
    const float h = std::min(1.0f, CurrentZoneValues().accuracyEffect * _userPlayer->PlayerStats->ShootAccuracy * 0.01f);
    // Sizing about the centre keeps the middle of the band in place; the pivot then goes to the
    // top edge, so stamina scaling shrinks the band towards that edge.
    meter->SetOrangePivot(OrangePivot::Mid);
    meter->SetOrangeHeight(h);
    meter->SetOrangePivot(OrangePivot::Top);
}

void ShootBarSetter::SetGreenHeightBasedOnZone() {
    if (IsBoosted()) return;
    // The meter limits green to the current orange height, so the orange height has to be set
    // first.
    if (ShootMeterData* meter = MeterOf(_userPlayer)) meter->SetGreenHeight(CurrentZoneValues().greenHeight);
}

void ShootBarSetter::SetOrangePosYBasedOnZone() {
    if (IsBoosted()) return;
    if (ShootMeterData* meter = MeterOf(_userPlayer)) meter->SetOrangePosY(CurrentZoneValues().orangePosY);
}

void ShootBarSetter::SetCurveOfBallBasedOnZone() {
    if (_userPlayer && _userPlayer->PlayerStats) _userPlayer->PlayerStats->SetBallYCurve(CurrentZoneValues().ballYCurve);
}

void ShootBarSetter::SetDurationOfBallBasedOnZone() {
    if (_userPlayer && _userPlayer->PlayerStats)
        _userPlayer->PlayerStats->BallMovementDuration = CurrentZoneValues().shootDuration;
}

} // namespace game
