/*
 * Helpers for a running boost: a timer that drains the cover on an upgrade line, the marker beside
 * it, and access to the user player and the meter layout. They keep no state; the caller owns the
 * timer, and missing objects are passed over.
 */
#include "game/boosters/BoosterShared.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "game/core/StateMachine.h"
#include "game/economy/UpgradeLines.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/UserPlayer.h"

namespace game {

void StartBoosterTimer(engine::Behaviour& owner, engine::Tween& timer, float seconds,
                       std::function<UpgraderBase*()> line, std::function<void()> onEnd) {
    timer.Kill();
    timer = engine::TweenSystem::Of(owner.GetRuntime())
                .Float(1.0f, 0.0f, seconds, [line = std::move(line)](float fill) {
                    if (UpgraderBase* upgrade = line(); upgrade && upgrade->BoosterCover)
                        upgrade->BoosterCover->SetFillAmount(fill);
                })
                .SetEase(engine::Ease::Linear)
                .OnComplete(std::move(onEnd))
                .SetLink(owner.WeakSelf());
}

void SetBoosterMarker(UpgraderBase* line, bool shown) {
    if (!line) return;
    // Refilled on showing and hiding alike, so a drained cover does not carry over into the next
    // boost.
    if (line->BoosterCover) line->BoosterCover->SetFillAmount(1.0f);
    if (line->m_boosterTime) line->m_boosterTime->SetActive(shown);
}

UserPlayer* BoostedUser() {
    StateMachine* machine = StateMachine::Instance();
    return machine ? machine->UserPlayer : nullptr;
}

void ResetMeterLayout(UserPlayer* user) {
    if (!user || !user->ShootBarSetter) return;
    user->ShootBarSetter->SetGreenHeightBasedOnZone();
    user->ShootBarSetter->SetOrangePosYBasedOnZone();
    user->ShootBarSetter->SetShootBarOrangeHeightBasedOnAccuracy();
}

} // namespace game
