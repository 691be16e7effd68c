/*
 * Runs a shot in two stages. Shoot starts the animation, asks the accuracy controller for the
 * outcome at once and hands it to InternalShoot, which schedules ReleaseBall after a short delay.
 * ReleaseBall then picks a basket point to match the outcome, takes a ball from the player's pool,
 * throws it and, for the user's player, reports the shot on the event bus. The outcome travels as
 * the pair fail and perfect; where this code chooses between them, perfect is tested first and
 * wins.
 */
#include "game/shooting/ShootController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/StateMachine.h"
#include "game/players/PlayerAnimationController.h"
#include "game/players/PlayerStats.h"
#include "game/players/PlayerSweatingController.h"
#include "game/services/GrovixEvents.h"
#include "game/services/TapticZento.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallPhysicController.h"
#include "game/shooting/BallThrowController.h"
#include "game/shooting/Basket.h"
#include "game/shooting/HitPoint.h"
#include "game/shooting/Player.h"
#include "game/shooting/ShootAccuracyController.h"
#include "game/shooting/ShootTargetAreaController.h"

namespace game {

void ShootController::Awake() { _player = GetGameObject().GetComponent<Player>(); }

// A ball not yet out of the hand is never thrown once the player is gone.
void ShootController::OnDisable() {
    for (engine::Tween& pending : _pendingReleases) pending.Kill();
    _pendingReleases.clear();
    _animationDelayTween.Kill();
}

// Finished tweens may stay in the list until the next shot prunes them, so each entry is asked
// whether it is active; a list that is not empty proves nothing.
bool ShootController::IsBallReleasePending() const {
    for (const engine::Tween& pending : _pendingReleases)
        if (pending.IsActive()) return true;
    return false;
}

float ShootController::ShootDelay() const {
    const PlayerAnimationController* animation = _player ? _player->PlayerAnimationController : nullptr;
    return animation && animation->IsTranslatedFromOtherAnimations() ? SHOOT_DELAY_FROM_OTHER_ANIMATION : SHOOT_DELAY;
}

void ShootController::Shoot(StateMachine& machine) {
    if (!_player) return;
    const bool sweating = _player->PlayerSweatingController && _player->PlayerSweatingController->IsStartSweating();
    if (_player->PlayerAnimationController) _player->PlayerAnimationController->ShootAnim(!sweating);

    // Raised before use, so the accuracy controller sees 1 for the first shot.
    _shootIndex += 1;
    // Without an accuracy controller the shot counts as a miss.
    bool fail = true, perfect = false;
    if (_player->AccuracyController) {
        fail = _player->AccuracyController->IsNextShootFail(_shootIndex);
        perfect = _player->AccuracyController->IsNextShootPerfect();
    }
    if (_player->IsUserPlayer()) {
        if (sweating) GrovixEvents::ShootOnExhausted();
        if (perfect)
            TapticZento::Heavy();
        else if (!fail)
            TapticZento::Medium();
    }
    _lastOutcome = perfect ? HitType::PERFECT : fail ? HitType::FAIL : HitType::SUCCESS;
    InternalShoot(machine, fail, perfect);
}

void ShootController::InternalShoot(StateMachine& machine, bool fail, bool perfect) {
    // The callback keeps this pointer and copies of the outcome, so the machine must outlive the
    // delay, and a change to the meter in the meantime cannot alter the shot.
    StateMachine* machinePtr = &machine;
    // Scaled time, so a paused game holds the ball in the hand.
    _animationDelayTween = engine::TweenSystem::Of(GetRuntime())
                               .DelayedCall(ShootDelay(), [this, machinePtr, fail, perfect] { ReleaseBall(*machinePtr, fail, perfect); }, false)
                               .SetLink(WeakSelf());
    // Quick releases each keep their own pending ball; all of them die with the player.
    std::erase_if(_pendingReleases, [](const engine::Tween& t) { return !t.IsActive(); });
    // _animationDelayTween holds the latest release, so an earlier one still waiting can be
    // reached through this list alone.
    _pendingReleases.push_back(_animationDelayTween);
}

void ShootController::ReleaseBall(StateMachine& machine, bool fail, bool perfect) {
    if (!_player) return;
    if (_player->PlayerStats) _player->PlayerStats->UpdateShootCount();
    HitPoint* target = GetTargetPos(machine, fail, perfect);
    // This exit comes after the shoot count was updated but before a ball is taken from the pool,
    // and no event is sent.
    if (!target) {
        engine::Log::Error("ShootController: no basket target to throw at; the shot is lost");
        return;
    }
    const float duration = _player->PlayerStats ? _player->PlayerStats->BallMovementDuration : 1.0f;
    InitBallAndThrow(fail, perfect, target->GetPosition(), duration);
    TriggerShootEvent(target, fail, perfect);
}

HitPoint* ShootController::GetTargetPos(StateMachine& machine, bool fail, bool perfect) {
    Basket* basket = machine.Basket;
    ShootTargetAreaController* area = basket ? basket->ShootTargetAreaController() : nullptr;
    if (!area) return nullptr;
    if (perfect) return area->GetPerfectTargetHitPoint();
    return GetFailOrSuccessAreaPos(*area, fail);
}

HitPoint* ShootController::GetFailOrSuccessAreaPos(ShootTargetAreaController& area, bool fail) {
    return fail ? area.GetFailTargetHitPoint() : area.GetSuccessTargetHitPoint();
}

void ShootController::InitBallAndThrow(bool fail, bool perfect, glm::vec3 targetPos, float ballDuration) {
    if (!_player || !_player->PlayerBallPool) return;
    // Without a ball in the hand to copy from, the throw starts 2.2 above the player and 0.3 along
    // z, an offset that does not turn with the player.
    const glm::vec3 start = m_copyBall ? m_copyBall->Position() : GetTransform().Position() + glm::vec3(0, 2.2f, 0.3f);
    Ball* ball = _player->PlayerBallPool->GetObject();
    // Stored before the null check, so a pool that returns no ball leaves LastThrownBall null
    // instead of pointing at the previous ball.
    _lastThrownBall = ball;
    if (!ball) return;
    ball->GetTransform().SetPosition(start);
    if (BallPhysicController* physics = ball->GetBallPhysicController()) physics->ResetRotation();
    ball->InitBall(fail, perfect, _player, ballDuration);
    if (BallThrowController* thrower = ball->GetBallThrowController()) thrower->Throw(start, targetPos);
}

void ShootController::TriggerShootEvent(HitPoint* hitPoint, bool fail, bool perfect) {
    if (!_player || !_player->IsUserPlayer() || !hitPoint) return;
    ShootEventArguments args;
    args.type = perfect ? HitType::PERFECT : fail ? HitType::FAIL : HitType::SUCCESS;
    args.hitPoint = hitPoint->HitId;
    EventSystemManager::InvokeEvent(EventId::PlayerShoot, args);
}

} // namespace game
