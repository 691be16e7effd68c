#include "game/flow/HoldToPlay.h"

#include "game/core/StateMachine.h"
#include "game/shooting/ShootInputController.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/HoldToPlayCanvasController.h"

namespace game {

void HoldToPlay::Start(StateMachine& machine, State* next) {
    Start(machine, true, [&machine, next] { machine.SetState(next); });
}

void HoldToPlay::Start(StateMachine& machine, bool maskable, std::function<void()> onFirstHold) {
    _holdHandler = std::make_unique<MouseHoldInputHandler>(maskable);
    if (machine.UserPlayer && machine.UserPlayer->ShootInputController)
        machine.UserPlayer->ShootInputController->EnableShotInput(machine);
    _holdHandler->InputDetected.Add([this, onFirstHold = std::move(onFirstHold)] {
        if (!_holdHandler || !_holdHandler->IsInputActive()) return;
        if (auto* hold = HoldToPlayCanvasController::Instance()) hold->Hide();
        onFirstHold();
        _holdHandler->EndGettingInput();
    });
    _holdHandler->StartGettingInput();
}

void HoldToPlay::Stop() {
    // Ended, not freed: this can run inside the handler's own report.
    if (_holdHandler) _holdHandler->EndGettingInput();
    // The level's start put the prompt up even when no hold was armed yet.
    if (auto* hold = HoldToPlayCanvasController::Instance()) hold->Hide();
}

} // namespace game
