/*
 * Turns a ball's contact with the ring, the board or the floor into game effects. The ring merely
 * shakes the hoop, while board and floor first deal with their sound and then hand over to the
 * shared HittableObject handler, which ends the throw. The ball carries the state between
 * contacts: its IsActive flag decides whether the throw can still be ended.
 */
#include "game/shooting/BasketContacts.h"

#include "engine/core/Runtime.h"
#include "game/core/StateMachine.h"
#include "game/shooting/AnimatedText.h"
#include "game/shooting/AnimatedTextCanvasController.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallEffectController.h"
#include "game/shooting/BallHoopSubscriber.h"
#include "game/shooting/BallThrowController.h"
#include "game/shooting/Basket.h"
#include "game/shooting/StreakManager.h"
#include "game/ui/SoundManager.h"

namespace game {

void HoopCircleDetector::InteractBegin(StateMachine* stateMachine, Ball* ball) {
    if (!stateMachine || !stateMachine->Basket || !ball) return;
    stateMachine->Basket->ShakeHoop(ball->IsBallBelongToUserPlayer());
}

void HittableObject::ResetStrikeIfBallFail(Ball* ball) {
    // Dereferences the ball unchecked, so callers must rule out null first. A perfect ball keeps
    // the streak when it later lands.
    if (ball->IsPerfect || !ball->IsBallBelongToUserPlayer()) return;
    if (AnimatedTextCanvasController* texts = AnimatedTextCanvasController::Instance())
        if (texts->StrikeText()) texts->StrikeText()->ResetStrike();
    if (StreakManager* streak = StreakManager::Instance()) streak->ResetStreak();
}

void HittableObject::InteractBegin(StateMachine*, Ball* ball) {
    if (!ball || !ball->IsActive) return;
    ResetStrikeIfBallFail(ball);
    ball->AddToPoolWithDelay();
    if (BallHoopSubscriber* hoop = ball->GetBallHoopSubscriber()) hoop->DeSubscribeToHoop();
    if (BallEffectController* effects = ball->GetBallEffectController()) {
        effects->DisableFireEffect();
        effects->DisableDefaultEffect();
    }
    if (BallThrowController* flight = ball->GetBallThrowController()) flight->StopMoveBall();
    // Later contacts now stop at the guard above, so one throw is pooled and reported as a miss at
    // most once.
    ball->IsActive = false;
    if (!ball->IsSuccess && !ball->IsPerfect) Basket::OnPointFail();
}

void BasketballBackboard::InteractBegin(StateMachine* stateMachine, Ball* ball) {
    if (ball && ball->IsBallBelongToUserPlayer())
        if (SoundManager* sound = SoundManager::Instance) sound->PlaySound(AudioType::Board);
    // Runs even for a null or inactive ball, since the base handler does its own checks.
    HittableObject::InteractBegin(stateMachine, ball);
}

void Ground::InteractBegin(StateMachine* stateMachine, Ball* ball) {
    if (ball && ball->BounceCountWithSound > 0) {
        ball->BounceCountWithSound -= 1;
        if (ball->IsBallBelongToUserPlayer()) {
            static constexpr AudioType BOUNCES[] = {AudioType::BounceSoft, AudioType::BounceMid, AudioType::BounceHeavy};
            // The index must stay within 0 to 2, one per array entry.
            const AudioType bounce = BOUNCES[GetRuntime().GetRandom().Range(0, 3)];
            if (SoundManager* sound = SoundManager::Instance) sound->PlaySoundWithVolume(bounce, 0.4f);
        }
    }
    HittableObject::InteractBegin(stateMachine, ball);
}

} // namespace game
