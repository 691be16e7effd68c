/*
 * Loads the training level, waits out a delay, then listens for hold input and moves the machine
 * to TrainingState when it is detected.
 */
#include "game/core/states/TrainingIntroState.h"

#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"

namespace game {

void TrainingIntroState::OnStateEnter(StateMachine& machine) {
    if (GameManager::Instance) GameManager::Instance->InitializeLevel(m_trainLevel);
    machine.StartRoutine(GetInputToStartGame(machine));
}

engine::Routine TrainingIntroState::GetInputToStartGame(StateMachine& machine) {
    co_await engine::WaitSeconds{_getInputDelay};
    _holdHandler = std::make_unique<MouseHoldInputHandler>(true);
    _holdHandler->InputDetected.Add([this, &machine] {
        if (!_holdHandler || !_holdHandler->IsInputActive()) return;
        // Ended before the switch, so that the check above can turn away a further detection.
        _holdHandler->EndGettingInput();
        machine.SetState(machine.TrainingState.get());
    });
    _holdHandler->StartGettingInput();
}

} // namespace game
