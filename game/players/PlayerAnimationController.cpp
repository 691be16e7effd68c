/*
 * Turns game events into animator triggers and keeps the held ball in step with them. ShootAnim
 * starts the shot and two timers: one takes the ball out of the hands, the other triggers Idle or
 * Exhaust. LateUpdate gives the ball back once the dribble clip plays again. The flags _ballThrown
 * and _moneyBall are turned into visible props in ApplyBallProps, so a change to either is
 * followed by a call to it when the props must show it.
 */
#include "game/players/PlayerAnimationController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenSystem.h"
#include "game/players/BouncingAnimationEvent.h"
#include "game/ui/RandomExtensions.h"

namespace game {

// Hashed once at start-up; the strings have to match the parameter names in the animator's
// controller.
const int PlayerAnimationController::Shoot = engine::Animator::StringToHash("Shoot");
const int PlayerAnimationController::Exhaust = engine::Animator::StringToHash("Exhaust");
const int PlayerAnimationController::Idle = engine::Animator::StringToHash("Idle");
const int PlayerAnimationController::ShowMuscle = engine::Animator::StringToHash("ShowMuscle");
const int PlayerAnimationController::GestureIndex = engine::Animator::StringToHash("GestureIndex");

void PlayerAnimationController::Awake() {
    if (!m_playerAnimator) m_playerAnimator = GetGameObject().GetComponentInChildren<engine::Animator>(true);
    if (!m_playerAnimator)
        engine::Log::Error("PlayerAnimationController on " + GetGameObject().Name() + ": no animator");
}

void PlayerAnimationController::OnEnable() {
    _ballThrown = false;
    if (!m_playerAnimator) return;
    // Passes the clip's floor contacts on to the bounce component, looked up at each event, so a
    // figure without one is simply silent.
    _clipEvents = m_playerAnimator->AnimationEventFired.Connect([this](const engine::AnimationEvent& e) {
        if (e.name != "PlayBounce") return;
        if (auto* bounce = GetGameObject().GetComponentInChildren<BouncingAnimationEvent>()) bounce->PlayBounce();
    });
}

void PlayerAnimationController::OnDisable() {
    _clipEvents.Disconnect();
    // Both timers are stopped so that no release or trigger arrives while the component is
    // disabled.
    _returnIdleAnimTween.Kill();
    _releaseTween.Kill();
    StopRandomGesture();
}

void PlayerAnimationController::LateUpdate() {
    // After the animators ran: the figure picks up a new ball once it is back in its dribble.
    if (_ballThrown && GetCurrentAnimationClip() == BOUNCE_CLIP && m_playerAnimator &&
        !m_playerAnimator->IsInTransition()) {
        _ballThrown = false;
        ApplyBallProps();
        if (m_bouncingBall) m_bouncingBall->GetGameObject().SetActive(true);
    }
}

void PlayerAnimationController::ShootAnim(bool idleAfterShoot) {
    if (m_playerAnimator) {
        // An Idle or Exhaust trigger still pending could otherwise pull the figure out of the new
        // shot.
        m_playerAnimator->ResetTrigger(Idle);
        m_playerAnimator->ResetTrigger(Exhaust);
        m_playerAnimator->SetTrigger(Shoot);
    }
    // Must be set before GetShootDelay is called below, which reads it: a shot from the "Basket"
    // clip releases after 0.24 s, one from any other clip after 0.31 s.
    _isTranslatedFromOtherAnimations = GetCurrentAnimationClip() != BOUNCE_CLIP;
    if (m_bouncingBall) m_bouncingBall->GetGameObject().SetActive(false);

    // The ball stays in the hands through the wind-up and leaves them when the thrown ball
    // takes over, after the same delay the shot waits.
    engine::TweenManager& tweens = engine::TweenSystem::Of(GetRuntime());
    // A new shot replaces the pending release of the previous one.
    _releaseTween.Kill();
    _releaseTween = tweens.DelayedCall(GetShootDelay(), [this] {
        _ballThrown = true;
        ApplyBallProps();
    }, false);
    // The callback holds a bare this, so the tween is linked to this object's lifetime.
    _releaseTween.SetLink(WeakSelf());

    _returnIdleAnimTween.Kill();
    // At 0.7 s this comes after either release delay, so the ball has left the hands before the
    // figure falls back.
    _returnIdleAnimTween = tweens.DelayedCall(RETURN_IDLE_DELAY, [this, idleAfterShoot] {
        if (idleAfterShoot)
            IdleAnim();
        else
            ExhaustAnim();
    }, false);
    _returnIdleAnimTween.SetLink(WeakSelf());
}

float PlayerAnimationController::GetShootDelay() const {
    return _isTranslatedFromOtherAnimations ? SHOOT_DELAY_FROM_OTHER : SHOOT_DELAY;
}

void PlayerAnimationController::ExhaustAnim() {
    if (m_playerAnimator) m_playerAnimator->SetTrigger(Exhaust);
}

void PlayerAnimationController::IdleAnim() {
    if (m_playerAnimator) m_playerAnimator->SetTrigger(Idle);
}

void PlayerAnimationController::ShowMuscleAnim() {
    if (m_playerAnimator) m_playerAnimator->SetTrigger(ShowMuscle);
}

void PlayerAnimationController::PlayUpgrade() {
    if (m_upgradeParticle) m_upgradeParticle->Play();
}

// While the ball is in the air this only stores the choice; the right ball appears when the figure
// holds one again.
void PlayerAnimationController::SetActiveMoneyBall(bool isActive) {
    _moneyBall = isActive;
    ApplyBallProps();
}

// Shows one pair of props or none. With the money ball active and in hand, both money props show
// and both standard ones hide; after the release all four are hidden.
void PlayerAnimationController::ApplyBallProps() {
    const bool held = !_ballThrown;
    auto show = [](engine::GameObject* prop, bool active) {
        if (prop) prop->SetActive(active);
    };
    show(m_standartBall, held && !_moneyBall);
    show(m_stepStandartBall, held && !_moneyBall);
    show(m_moneyBall, held && _moneyBall);
    show(m_stepMoneyBall, held && _moneyBall);
}

void PlayerAnimationController::SetRandomGestureAnim() {
    // Ends an earlier loop first, so two never write the gesture index at once.
    StopRandomGesture();
    _gestureRoutine = StartRoutine(GestureLoop());
}

void PlayerAnimationController::StopRandomGesture() { StopRoutine(_gestureRoutine); }

// Holds a random index for one frame and then sets -1, so each pick is offered to the animator
// once, with 3 to 6 seconds before the next. The loop has no end of its own and runs until it is
// stopped.
engine::Routine PlayerAnimationController::GestureLoop() {
    for (;;) {
        if (m_playerAnimator) m_playerAnimator->SetInteger(GestureIndex, GameRandom().Range(0, GESTURE_COUNT));
        co_await engine::NextFrame{};
        if (m_playerAnimator) m_playerAnimator->SetInteger(GestureIndex, -1);
        co_await engine::WaitSeconds{GameRandom().Range(3.0f, 6.0f)};
    }
}

std::string PlayerAnimationController::GetCurrentAnimationClip() const {
    return m_playerAnimator ? m_playerAnimator->CurrentClipName() : std::string();
}

} // namespace game
