/*
 * Moves the exhaustion time up through work and shots and down through rest, and drives the sweat
 * and the flush from it. Work and the shot tween write the time and then go through
 * SetPlayerExhaustState, which updates the effects below the maximum and fires PlayerExhausted at
 * it. Rest skips that branch and rearms the event. Start copies the maximum from Stamina, so
 * UpdateMaxExhaustionTime has to run again before a later change of Stamina counts.
 */
#include "game/players/PlayerExhaustController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "game/players/PlayerRednessController.h"
#include "game/players/PlayerSweatingController.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/Player.h"

#include <algorithm>

namespace game {

void PlayerExhaustController::Awake() {
    _player = GetGameObject().GetComponent<Player>();
    _stats = GetGameObject().GetComponent<PlayerStats>();
    if (!_stats) engine::Log::Error("PlayerExhaustController on " + GetGameObject().Name() + ": no PlayerStats");
}

void PlayerExhaustController::Start() { UpdateMaxExhaustionTime(); }

// The tween system runs the shot tween, not this component, so it is stopped here rather than left
// to change the record.
void PlayerExhaustController::OnDisable() { StopInstantExhaustion(); }

// Without statistics (logged in Awake) the controller works on a private record.
PlayerExhaustStats& PlayerExhaustController::GetExhaustStats() const {
    return _stats ? _stats->GetPlayerExhaustStats() : _fallbackStats;
}

// Without PlayerStats the maximum is 0, and the first frame of work already counts as fully
// exhausted.
void PlayerExhaustController::UpdateMaxExhaustionTime() { GetExhaustStats().MaxExhaustionTime = _stats ? _stats->Stamina : 0.0f; }

float PlayerExhaustController::GetClampedStamina() const {
    const PlayerExhaustStats& e = GetExhaustStats();
    if (e.MaxExhaustionTime <= 0.0f) return 0.0f; // no stamina: always spent
    return (e.MaxExhaustionTime - e.CurrentExhaustionTime) / e.MaxExhaustionTime;
}

void PlayerExhaustController::IncreaseExhaustion() {
    PlayerExhaustStats& e = GetExhaustStats();
    e.CurrentExhaustionTime += GetRuntime().GetTime().DeltaTime() * e.m_tireSpeed;
    // The cap lets work land exactly on the maximum, which SetPlayerExhaustState takes as
    // exhausted. It also pulls back a time that a shot pushed beyond it.
    e.CurrentExhaustionTime = std::min(e.MaxExhaustionTime, e.CurrentExhaustionTime);
    SetPlayerExhaustState();
}

void PlayerExhaustController::IncreaseExhaustionOnShoot() {
    const PlayerExhaustStats& e = GetExhaustStats();
    // The target is not capped: at 23 of 24, a cost of 2 aims at 25. The first tween step at 24 or
    // more ends the tween through SetPlayerExhaustState.
    SetExhaustionInstant(e.CurrentExhaustionTime + e.ExhaustAmountPerShoot(), 0.3f);
}

void PlayerExhaustController::SetExhaustionInstant(float targetPoint, float duration) {
    // Two tweens would both write the same time, so the old one goes first and the new one starts
    // from the value reached so far.
    StopInstantExhaustion();
    engine::TweenManager& tweens = engine::TweenSystem::Of(GetRuntime());
    _instantExhaustTween = tweens.Float(GetExhaustStats().CurrentExhaustionTime, targetPoint, duration, [this](float v) {
        GetExhaustStats().CurrentExhaustionTime = v;
        SetPlayerExhaustState();
    });
    _instantExhaustTween.SetLink(WeakSelf());
}

void PlayerExhaustController::StopInstantExhaustion() { _instantExhaustTween.Kill(); }

void PlayerExhaustController::SetPlayerExhaustState() {
    const PlayerExhaustStats& e = GetExhaustStats();
    if (e.CurrentExhaustionTime < e.MaxExhaustionTime) {
        // The threshold checks come before UpdateStep because the effects ignore updates until
        // their flag is set; this way the step that crosses a threshold already shows.
        if (_player && _player->PlayerSweatingController) _player->PlayerSweatingController->SweatPlayerIfThresholdPassed();
        if (_player && _player->PlayerRednessController) _player->PlayerRednessController->MakePlayerRedIfThresholdPassed();
        UpdateStep();
        return;
    }
    if (!_isExhaustedCompletely) {
        // Set before the event, so a handler that comes back here does not fire it again.
        // DecreaseExhaustion clears it.
        _isExhaustedCompletely = true;
        PlayerExhausted.Invoke();
    }
    StopInstantExhaustion();
}

void PlayerExhaustController::UpdateStep() {
    if (_player && _player->PlayerSweatingController) _player->PlayerSweatingController->SetSweatingParticleAmount();
    if (_player && _player->PlayerRednessController) _player->PlayerRednessController->SetMaterialRedness();
    ExhaustionUpdate.Invoke();
}

void PlayerExhaustController::DecreaseExhaustion() {
    PlayerExhaustStats& e = GetExhaustStats();
    // RestSpeed is 0 until it is set, for instance by MultiplyRestSpeed, and until then rest
    // restores nothing.
    e.CurrentExhaustionTime = std::max(0.0f, e.CurrentExhaustionTime - GetRuntime().GetTime().DeltaTime() * e.RestSpeed);
    _isExhaustedCompletely = false;
    // Runs before the two stop checks: at or below the threshold it blends the skin back to its
    // start tone, which SetMaterialRedness would refuse once the flag is cleared, leaving the last
    // tint.
    UpdateStep();
    if (_player && _player->PlayerSweatingController) _player->PlayerSweatingController->StopSweatingAfterRest();
    if (_player && _player->PlayerRednessController) _player->PlayerRednessController->StopBeingRedAfterRest();
}

void PlayerExhaustController::ResetExhaust() {
    GetExhaustStats().CurrentExhaustionTime = 0.0f;
    if (_player && _player->PlayerSweatingController) _player->PlayerSweatingController->StopSweat();
    if (_player && _player->PlayerRednessController) _player->PlayerRednessController->ResetSkin();
}

} // namespace game
