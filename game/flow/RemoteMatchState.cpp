/*
 * Plays a match in which the opponent's shots arrive as events instead of coming from a local
 * shoot loop. Entering registers an observer that turns each OpponentShoot event into an animation
 * and a throw with a result already decided; updates only rest the user. Leaving removes the
 * observer before the sound and the shot input are stopped.
 */
#include "game/flow/RemoteMatchState.h"

#include "engine/core/Runtime.h"
#include "game/core/StateMachine.h"
#include "game/players/PlayerAnimationController.h"
#include "game/players/PlayerExhaustController.h"
#include "game/shooting/AIShootTimingController.h"
#include "game/shooting/OpponentPlayer.h"
#include "game/shooting/ShootController.h"
#include "game/shooting/ShootInputController.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/GameplayCanvas.h"
#include "game/ui/SoundManager.h"

namespace game {

void RemoteMatchState::OnStateEnter(StateMachine& machine) {
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundManager::AudioType::MatchAmbiance);
    StateMachine* machinePtr = &machine;
    // The observer is kept in a member because OnStateExit must hand the same one to
    // RemoveListener. It looks the opponent up at each event, so a player replaced in the meantime
    // is still found.
    _opponentShoot = MakeObserver([machinePtr](EventArguments& args) {
        auto* shot = dynamic_cast<ShootEventArguments*>(&args);
        OpponentPlayer* opponent = machinePtr->OpponentPlayer;
        if (!shot || !opponent || !opponent->ShootController) return;
        if (opponent->PlayerAnimationController) opponent->PlayerAnimationController->ShootAnim(true);
        // The two flags carry the result: FAIL passes true and false, PERFECT passes false and
        // true, and other hit types pass false twice.
        opponent->ShootController->InternalShoot(*machinePtr, shot->type == HitType::FAIL, shot->type == HitType::PERFECT);
    });
    EventSystemManager::ListenEvent(EventId::OpponentShoot, _opponentShoot);
    if (GameplayCanvas* canvas = GameplayCanvas::Instance()) canvas->Show();
}

void RemoteMatchState::OnStateUpdate(StateMachine& machine) {
    UserPlayer* user = machine.UserPlayer;
    if (user && user->PlayerExhaustController && !machine.GetRuntime().GetInput().PointerHeld())
        user->PlayerExhaustController->DecreaseExhaustion();
}

void RemoteMatchState::OnStateExit(StateMachine& machine) {
    // Removal comes before the reset, since the handle is what identifies the listener. A listener
    // left behind would go on shooting for the opponent after the match.
    EventSystemManager::RemoveListener(EventId::OpponentShoot, _opponentShoot);
    _opponentShoot.reset();
    if (SoundManager::Instance) SoundManager::Instance->StopSound(SoundManager::AudioType::MatchAmbiance);
    if (OpponentPlayer* opponent = machine.OpponentPlayer; opponent && opponent->AIShootTimingController)
        opponent->AIShootTimingController->EndShootLoop();
    if (UserPlayer* user = machine.UserPlayer; user && user->ShootInputController)
        user->ShootInputController->DisableShotInput();
}

} // namespace game
