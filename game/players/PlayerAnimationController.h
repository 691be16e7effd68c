#pragma once
// Drives a player's animation controller from the game: the shot (and the delayed fall back
// into idle or the tired pose), tiredness, idling, flexing, the random gestures of the
// versus screen, and the ball props the figure holds.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <string>

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class Transform;
} // namespace engine

namespace game {

class PlayerAnimationController : public engine::Behaviour {
public:
    static const int Shoot;
    static const int Exhaust;
    static const int Idle;
    static const int ShowMuscle;
    static const int GestureIndex;

    static constexpr float RETURN_IDLE_DELAY = 0.7f;       // seconds after a shot
    static constexpr float SHOOT_DELAY = 0.24f;            // ball release after the trigger
    static constexpr float SHOOT_DELAY_FROM_OTHER = 0.31f; // ... when the shot blended in from another clip
    static constexpr const char* BOUNCE_CLIP = "Basket";   // the idle dribble
    static constexpr int GESTURE_COUNT = 11;               // "GestureIndex" values 0 .. 10

    engine::Animator* m_playerAnimator = nullptr;
    engine::GameObject* m_standartBall = nullptr;
    engine::GameObject* m_stepStandartBall = nullptr;
    engine::GameObject* m_moneyBall = nullptr;
    engine::GameObject* m_stepMoneyBall = nullptr;
    engine::ParticleSystem* m_upgradeParticle = nullptr;
    // The ball bounced while idle. Figures built here dribble the held ball itself, which
    // stays in the hands through the wind-up and goes when the thrown ball appears.
    engine::Transform* m_bouncingBall = nullptr;

    // Sets the shot trigger; after 0.7 s sets Idle when idleAfterShoot, else Exhaust.
    void ShootAnim(bool idleAfterShoot);
    // Seconds between the shot trigger and the ball leaving the hand.
    float GetShootDelay() const;
    void ExhaustAnim();
    void IdleAnim();
    void ShowMuscleAnim();
    void PlayUpgrade();
    void SetActiveMoneyBall(bool isActive);
    void SetRandomGestureAnim();
    void StopRandomGesture();
    // The clip playing now ("" when the figure has no controller).
    std::string GetCurrentAnimationClip() const;

    bool IsTranslatedFromOtherAnimations() const { return _isTranslatedFromOtherAnimations; }
    bool IsGestureRunning() const { return IsRoutineRunning(_gestureRoutine); }
    bool IsBallInHand() const { return !_ballThrown; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ApplyBallProps();
    engine::Routine GestureLoop();

    engine::Tween _returnIdleAnimTween;
    engine::Tween _releaseTween;
    bool _isTranslatedFromOtherAnimations = false;
    bool _ballThrown = false; // until the figure is back in its dribble
    bool _moneyBall = false;
    engine::RoutineId _gestureRoutine{};
    engine::Connection _clipEvents; // the dribble's floor contacts, for the bounce sounds
};

} // namespace game
