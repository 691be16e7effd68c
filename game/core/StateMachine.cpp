/*
 * Owns the states and runs one at a time: SetState leaves the old one and enters the new, and the
 * frame callbacks go to whichever is current, or nowhere when none is set. The named setters pass
 * an owned state to SetState, which is why the queries can compare pointers.
 */
#include "game/core/StateMachine.h"

#include "game/core/GameManager.h"
#include "game/core/InputManager.h"
#include "game/flow/GameFlowStates.h"

namespace game {

// Defined here, like the destructor, because unique_ptr needs the full state types and the header
// only declares them.
StateMachine::StateMachine()
    : TrainingState(std::make_unique<game::TrainingState>()),
      TrainingIntroState(std::make_unique<game::TrainingIntroState>()),
      MatchIntroState(std::make_unique<game::MatchIntroState>(false)),
      RemoteMatchIntroState(std::make_unique<game::MatchIntroState>(true)),
      MatchState(std::make_unique<game::MatchState>()), VersusState(std::make_unique<game::VersusState>()),
      RemoteVersusState(std::make_unique<game::RemoteVersusState>()),
      MatchFinishState(std::make_unique<game::MatchFinishState>()),
      HalfTimeState(std::make_unique<game::HalfTimeState>()),
      RemoteMatchState(std::make_unique<game::RemoteMatchState>()) {}

StateMachine::~StateMachine() = default;

void StateMachine::Awake() { _gameManager = GameManager::Instance; }

void StateMachine::Update() {
    // Awake may run before the manager has registered itself, so the lookup repeats until it
    // succeeds; until then the game counts as not paused.
    if (!_gameManager) _gameManager = GameManager::Instance;
    if (_gameManager && _gameManager->IsGamePaused()) return;
    StateUpdate();
    // Runs after the state's update, so a state set during input handling gets its first
    // OnStateUpdate in the next frame.
    if (auto* input = InputManager::Instance()) input->RunInput();
}

void StateMachine::FixedUpdate() { StateFixedUpdate(); }

void StateMachine::LateUpdate() { StateLateUpdate(); }

void StateMachine::StateUpdate() {
    if (_currentState) _currentState->OnStateUpdate(*this);
}

void StateMachine::StateFixedUpdate() {
    if (_currentState) _currentState->OnStateFixedUpdate(*this);
}

void StateMachine::StateLateUpdate() {
    if (_currentState) _currentState->OnStateLateUpdate(*this);
}

void StateMachine::SetState(State* newState) {
    // _currentState still names the old state here, so an OnStateExit must not call SetState: it
    // would run the same exit again. OnStateEnter may, since the pointer has moved by then.
    if (_currentState) _currentState->OnStateExit(*this);
    _currentState = newState;
    if (newState) newState->OnStateEnter(*this);
}

void StateMachine::SetTrainIntroState() { SetState(TrainingIntroState.get()); }

void StateMachine::SetMatchIntroState() { SetState(MatchIntroState.get()); }

void StateMachine::SetVersusState() { SetState(VersusState.get()); }

void StateMachine::SetRemoteVersusState() { SetState(RemoteVersusState.get()); }

void StateMachine::SetMatchState() { SetState(MatchState.get()); }

void StateMachine::SetHalfTimeState() { SetState(HalfTimeState.get()); }

void StateMachine::SetMatchFinishState() { SetState(MatchFinishState.get()); }

void StateMachine::SetTrainingState() { SetState(TrainingState.get()); }

bool StateMachine::IsCurrentTrainingState() const { return _currentState && _currentState == TrainingState.get(); }

bool StateMachine::IsCurrentMatchState() const { return _currentState && _currentState == MatchState.get(); }

bool StateMachine::IsShowingVersus() const { return dynamic_cast<game::VersusState*>(_currentState) != nullptr; }

// The cast also accepts derived states, and gives false when there is no state.
bool StateMachine::IsUserInMatch() const { return dynamic_cast<game::MatchState*>(_currentState) != nullptr; }

bool StateMachine::IsUserInTrain() const { return dynamic_cast<game::TrainingState*>(_currentState) != nullptr; }

} // namespace game
