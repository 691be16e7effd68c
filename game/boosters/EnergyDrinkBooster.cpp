/*
 * Makes the user player tireless for a limited time, then puts the old tiring figures back.
 * GetBoost settles the lifetime and hands over to SetEndlessStamina, which saves the figures,
 * zeroes them in the player's stats and starts the timer that ends in EndBoost. The stats
 * themselves are changed, so this object holds the single copy of the values to restore.
 */
#include "game/boosters/EnergyDrinkBooster.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"
#include "game/boosters/BoosterShared.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/economy/UpgradeLines.h"
#include "game/players/PlayerAnimationController.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerStats.h"
#include "game/players/PlayerUniformController.h"
#include "game/shooting/UserPlayer.h"

namespace game {
namespace {

PlayerExhaustStats* ExhaustStats(UserPlayer* user) {
    return user && user->PlayerStats ? &user->PlayerStats->GetPlayerExhaustStats() : nullptr;
}

} // namespace

void EnergyDrinkBooster::GetBoost() {
    CountBoost();
    // Has to come before SetEndlessStamina, which logs m_lifeTime and times the boost with it.
    m_lifeTime = RemoteConfigUtility::GetInstance().GetRemoteWithKey(RemoteKey::STM_LIMFE_TIME, m_lifeTime,
                                                                   GetRemoteKeyInfo(RemoteKey::STM_LIMFE_TIME).versioned);
    SetEndlessStamina();
    SetBoosterMarker(StaminaUpgrader::Instance, true);
    // A second drink inside the delay drops the first call, so the animation is asked for once.
    // The user is looked up when the call fires, not captured here.
    _muscleCall.Kill();
    _muscleCall = engine::TweenSystem::Of(GetRuntime())
                      .DelayedCall(MUSCLE_DELAY, [] {
                          if (UserPlayer* user = BoostedUser(); user && user->PlayerAnimationController)
                              user->PlayerAnimationController->ShowMuscleAnim();
                      }, true)
                      .SetLink(WeakSelf());
}

void EnergyDrinkBooster::SetEndlessStamina() {
    UserPlayer* user = BoostedUser();
    PlayerExhaustStats* stats = ExhaustStats(user);
    // Remembered only when no drink runs yet: a second one would remember the zeros.
    if (stats && !_boosting) {
        _tireSpeed = stats->TireSpeed();
        _exhaustPerShoot = stats->m_exhaustAmountPerShoot;
    }
    // Set after the check above; set earlier, it would keep the figures from being saved at all.
    SetBoostingBool(true);
    if (stats) {
        if (user->PlayerExhaustController) user->PlayerExhaustController->StopInstantExhaustion();
        stats->SetTireSpeed(0.0f);
        stats->CurrentExhaustionTime = 0.0f;
        stats->SetExhaustAmountPerShoot(0.0f);
    }
    if (user && user->PlayerUniformController) user->PlayerUniformController->PlayerRankUpAnim();
    engine::Log::Info("stamina boost for " + std::to_string(m_lifeTime) + " s");
    StartBoosterTimer(*this, _lifetimeTween, m_lifeTime, [] { return static_cast<UpgraderBase*>(StaminaUpgrader::Instance); },
                      [this] { EndBoost(); });
}

void EnergyDrinkBooster::EndBoost() {
    UserPlayer* user = BoostedUser();
    // Without a player or stats the restore is skipped, but the marker, the flag and the meter are
    // still reset.
    if (PlayerExhaustStats* stats = ExhaustStats(user)) {
        stats->SetTireSpeed(_tireSpeed);
        stats->SetExhaustAmountPerShoot(_exhaustPerShoot);
    }
    SetBoosterMarker(StaminaUpgrader::Instance, false);
    SetBoostingBool(false);
    ResetMeterLayout(user);
}

void EnergyDrinkBooster::OnDisable() {
    _lifetimeTween.Kill();
    _muscleCall.Kill();
}

} // namespace game
