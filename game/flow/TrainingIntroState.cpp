#include "game/flow/TrainingIntroState.h"

#include "engine/tween/TweenSystem.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"
#include "game/flow/GameFlowStates.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/ShootInputController.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/HoldToPlayCanvasController.h"

namespace game {

void TrainingIntroState::OnStateEnter(StateMachine& machine) {
    if (GameManager::Instance) GameManager::Instance->InitializeLevel(m_trainLevel);
    machine.StartRoutine(GetInputToStartGame(machine));
    // The new level's players exist only once the clone has started, hence the delay.
    engine::TweenSystem::Of(machine.GetRuntime()).DelayedCall(0.1f, [&machine] {
        if (auto* currency = CurrencyCanvasController::Instance()) {
            currency->Show();
            currency->UpdateMoneyUI();
        }
        if (auto* zones = ShootZoneManager::Instance()) zones->LoadLastZone(false);
        if (machine.UserPlayer && machine.UserPlayer->ShootBarSetter)
            machine.UserPlayer->ShootBarSetter->SetCurveOfBallBasedOnZone();
        // Team court colours and the unselected-team list join with the league.
    });
}

engine::Routine TrainingIntroState::GetInputToStartGame(StateMachine& machine) {
    co_await engine::WaitSeconds{_getInputDelay};
    _holdHandler = std::make_unique<MouseHoldInputHandler>(true);
    if (machine.UserPlayer && machine.UserPlayer->ShootInputController)
        machine.UserPlayer->ShootInputController->EnableShotInput(machine);
    _holdHandler->InputDetected.Add([this, &machine] {
        if (!_holdHandler || !_holdHandler->IsInputActive()) return;
        if (auto* hold = HoldToPlayCanvasController::Instance()) hold->Hide();
        machine.SetState(machine.TrainingState.get());
        _holdHandler->EndGettingInput();
    });
    _holdHandler->StartGettingInput();
}

} // namespace game
