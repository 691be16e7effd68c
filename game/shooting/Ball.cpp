/*
 * Holds the state of one throw and directs the sibling components that Awake looks up. InitBall
 * has to come before the flight is started, because it stops whatever flight is running; it also
 * records the thrower and flags, turns physics off and picks the trail. During the flight
 * OnThrowUpdate passes each step to the ThrowUpdate listeners, and AddToPoolWithDelay later hands
 * the ball back. Both delays are kept as tweens so that disabling the ball cancels them.
 */
#include "game/shooting/Ball.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/StateMachine.h"
#include "game/shooting/BallEffectController.h"
#include "game/shooting/BallHoopSubscriber.h"
#include "game/shooting/BallPhysicController.h"
#include "game/shooting/BallThrowController.h"
#include "game/shooting/Player.h"
#include "game/ui/SoundManager.h"

namespace game {

void Ball::Awake() {
    engine::GameObject& self = GetGameObject();
    _ballThrowController = self.GetComponent<BallThrowController>();
    _ballPhysicController = self.GetComponent<BallPhysicController>();
    _ballHoopSubscriber = self.GetComponent<BallHoopSubscriber>();
    _ballEffectController = self.GetComponent<BallEffectController>();
}

void Ball::OnDisable() {
    _poolingDelayTween.Kill();
    _fireDelayTween.Kill();
}

Player* Ball::SourcePlayer() const {
    // The thrower goes with its level; a ball may outlive it for a moment.
    auto alive = _sourcePlayer.lock();
    // The weak pointer vouches for the raw one. Locking alone is not enough, since a destroyed
    // component can still be held in memory by another owner.
    return alive && !alive->IsDestroyed() ? _sourcePlayerRaw : nullptr;
}

void Ball::SetSourcePlayer(Player* player) {
    _sourcePlayerRaw = player;
    // Both pointers change together, and a null thrower clears both, so SourcePlayer then returns
    // null.
    _sourcePlayer = player ? player->WeakSelf() : std::weak_ptr<engine::Component>();
}

void Ball::InitBall(bool isShotFail, bool isShotPerfect, Player* sourcePlayer, float ballDuration) {
    IsActive = true;
    const bool isUser = sourcePlayer && sourcePlayer->IsUserPlayer();
    // Stays zero for an opponent's ball and when there is no SoundManager.
    BounceCountWithSound = 0;
    if (isUser) {
        if (SoundManager* sound = SoundManager::Instance) BounceCountWithSound = sound->BounceCountWithSound();
    }
    SetSourcePlayer(sourcePlayer);
    IsSuccess = !isShotFail;
    // A reused ball still carries the result of its last throw, so the flag has to be cleared for
    // this one.
    HasScored = false;
    IsPerfect = isShotPerfect;
    if (_ballPhysicController) _ballPhysicController->SetPhysicActive(false);
    if (_ballThrowController) {
        _ballThrowController->SetBallMovementDuration(ballDuration);
        _ballThrowController->StopMoveBall();
    }
    // A delay left over from an earlier perfect throw would otherwise light the fire on this one,
    // even if it is an ordinary shot.
    _fireDelayTween.Kill();
    if (!_ballEffectController) return;
    // Opponent balls fly without effects, so whatever an earlier throw switched on is switched off
    // here.
    if (!isUser) {
        _ballEffectController->DisableFireEffect();
        _ballEffectController->DisableDefaultEffect();
        return;
    }
    if (!isShotPerfect) {
        _ballEffectController->EnableDefaultEffect();
        return;
    }
    _ballEffectController->DisableDefaultEffect();
    // The callback captures a raw this, so it tests the weak pointer before it touches a member.
    std::weak_ptr<engine::Component> self = WeakSelf();
    _fireDelayTween = engine::TweenSystem::Of(GetRuntime())
                          .DelayedCall(FIRE_EFFECT_DELAY,
                                       [this, self] {
                                           if (!self.expired() && _ballEffectController)
                                               _ballEffectController->EnableFireEffect();
                                       },
                                       false)
                          .SetLink(self);
}

void Ball::AddToPoolWithDelay() {
    // The delay counts from the latest call: a second call 1.5 s after the first moves the return
    // to 3.5 s after the first.
    _poolingDelayTween.Kill();
    std::weak_ptr<engine::Component> self = WeakSelf();
    _poolingDelayTween = engine::TweenSystem::Of(GetRuntime())
                             .DelayedCall(POOLING_DELAY,
                                          [this, self] {
                                              if (self.expired()) return;
                                              // The thrower is looked up when the delay ends, not
                                              // when it begins, because it may have gone in
                                              // between; without a thrower or a pool nothing is
                                              // returned.
                                              Player* owner = SourcePlayer();
                                              if (owner && owner->PlayerBallPool)
                                                  owner->PlayerBallPool->AddObjectToPool(this);
                                          },
                                          false)
                             .SetLink(self);
}

bool Ball::IsBallBelongToUserPlayer() const {
    Player* owner = SourcePlayer();
    return owner && owner->IsUserPlayer();
}

void Ball::OnThrowUpdate(float clampedTime) { ThrowUpdate.Invoke(clampedTime); }

} // namespace game
