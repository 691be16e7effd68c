/*
 * Runs the halftime break as a chain of callbacks. Entering hides the shot bar, flips the stored
 * offer flag and opens the halftime screen, which is given OnComplete to clear both players'
 * exhaustion and OnHide to resume the match.
 */
#include "game/flow/HalfTimeState.h"

#include "engine/storage/Preferences.h"
#include "game/core/StateMachine.h"
#include "game/players/PlayerExhaustController.h"
#include "game/shooting/OpponentPlayer.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootInputController.h"
#include "game/shooting/UserPlayer.h"
#include "game/economy/HalftimeCanvasController.h"

namespace game {

bool HalfTimeState::NextBoosterOffer(engine::Preferences* prefs) {
    // A stored 0, or a missing value, returns true and stores 1; the next call finds 1, returns
    // false and stores 0. Without preferences nothing is remembered and the answer is true each
    // time.
    const int a = prefs ? prefs->GetInt(CurrentBoosterKey, 0) : 0;
    if (prefs) prefs->SetInt(CurrentBoosterKey, a != 1 ? 1 : 0);
    return a != 1;
}

void HalfTimeState::OnStateEnter(StateMachine& machine) {
    if (UserPlayer* user = machine.UserPlayer; user && user->ShootBarCanvasController) user->ShootBarCanvasController->HideBar();
    const bool offer = NextBoosterOffer(machine.GetRuntime().GetService<engine::Preferences>());
    StateMachine* machinePtr = &machine;
    if (HalftimeCanvasController* canvas = HalftimeCanvasController::Instance())
        canvas->Show(offer, [this, machinePtr] { OnComplete(*machinePtr); }, [this, machinePtr] { OnHide(*machinePtr); });
    else
        OnHide(machine); // no screen: play straight on
}

void HalfTimeState::OnComplete(StateMachine& machine) {
    for (Player* player : {static_cast<Player*>(machine.UserPlayer), static_cast<Player*>(machine.OpponentPlayer)})
        if (player && player->PlayerExhaustController) player->PlayerExhaustController->ResetExhaust();
}

void HalfTimeState::OnHide(StateMachine& machine) {
    if (machine.CurrentState() != this) return; // the match was left meanwhile
    // The match state is entered first, and only then can the user shoot again.
    machine.SetMatchState();
    if (UserPlayer* user = machine.UserPlayer; user && user->ShootInputController)
        user->ShootInputController->EnableShotInput(machine);
}

} // namespace game
