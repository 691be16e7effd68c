/*
 * Runs a local match between its intro and its finish. Entering starts the ambience, the canvas
 * and the opponent's shoot loop; each update rests the user, publishes the score and then runs the
 * match timer. Leaving stops the sound and the loop and blocks further shots by the user.
 */
#include "game/flow/MatchState.h"

#include "engine/core/Runtime.h"
#include "game/core/EventSystemManager.h"
#include "game/core/MatchManager.h"
#include "game/core/StateMachine.h"
#include "game/players/MatchScore.h"
#include "game/players/PlayerExhaustController.h"
#include "game/shooting/AIShootTimingController.h"
#include "game/shooting/OpponentPlayer.h"
#include "game/shooting/ShootInputController.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/GameplayCanvas.h"
#include "game/ui/SoundManager.h"

namespace game {

void MatchState::OnStateEnter(StateMachine& machine) {
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundManager::AudioType::MatchAmbiance);
    if (GameplayCanvas* canvas = GameplayCanvas::Instance()) canvas->Show();
    if (OpponentPlayer* opponent = machine.OpponentPlayer; opponent && opponent->AIShootTimingController)
        opponent->AIShootTimingController->StartShootLoop(machine);
}

void MatchState::OnStateUpdate(StateMachine& machine) {
    UserPlayer* user = machine.UserPlayer;
    // Exhaustion falls on each frame in which the pointer is up; a hold pauses the recovery.
    if (user && user->PlayerExhaustController && !machine.GetRuntime().GetInput().PointerHeld())
        user->PlayerExhaustController->DecreaseExhaustion();
    const MatchScore score = CurrentMatchScore(machine);
    ScoreEventArguments board(score.user, score.opponent);
    // The score travels as an event, so this state needs no knowledge of who draws it. It goes out
    // before the timer call, which receives the machine and stays the last step of the update.
    EventSystemManager::InvokeEvent(EventId::ScoreBoardUpdate, board);
    if (MatchManager* match = MatchManager::Instance()) match->SetMatchTimer(machine);
}

void MatchState::OnStateExit(StateMachine& machine) {
    if (SoundManager::Instance) SoundManager::Instance->StopSound(SoundManager::AudioType::MatchAmbiance);
    // Pairs with StartShootLoop in OnStateEnter; without it the opponent's loop would outlast the
    // match.
    if (OpponentPlayer* opponent = machine.OpponentPlayer; opponent && opponent->AIShootTimingController)
        opponent->AIShootTimingController->EndShootLoop();
    if (UserPlayer* user = machine.UserPlayer; user && user->ShootInputController)
        user->ShootInputController->DisableShotInput();
}

} // namespace game
