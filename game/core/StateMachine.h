#pragma once
// Holds every game-flow state and forwards the engine's frame callbacks to the current
// one: per-frame update and then input (both skipped while the game is paused), physics
// steps and late updates (never skipped).
#include "game/core/Singleton.h"
#include "game/core/State.h"

#include <memory>

namespace game {

class GameManager;
class UserPlayer;
class OpponentPlayer;
class Basket;
class CameraController;
// The states live in game/flow (they use every subsystem); only their owner sees them whole.
class TrainingState;
class TrainingIntroState;
class MatchIntroState;
class MatchState;
class VersusState;
class RemoteVersusState;
class MatchFinishState;
class HalfTimeState;
class RemoteMatchState;

class StateMachine : public Singleton<StateMachine> {
public:
    StateMachine();
    ~StateMachine() override;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    void StateUpdate();
    void StateFixedUpdate();
    void StateLateUpdate();

    // Exit of the old state, then CurrentState = newState, then its enter (also when the
    // new state is the current one). nullptr leaves the machine without a state.
    void SetState(State* newState);
    void SetTrainIntroState();
    void SetMatchIntroState();
    void SetVersusState();
    void SetRemoteVersusState();
    void SetMatchState();
    void SetHalfTimeState();
    void SetMatchFinishState();
    void SetTrainingState();
    bool IsUserInMatch() const;
    bool IsUserInTrain() const;
    // The exact state, not a flavour of it (the remote match is a match too).
    bool IsCurrentTrainingState() const;
    bool IsCurrentMatchState() const;
    bool IsShowingVersus() const; // either versus screen

    State* CurrentState() const { return _currentState; }
    game::CameraController* CameraController() const { return _cameraController; }
    void SetCameraController(game::CameraController* controller) { _cameraController = controller; }

    // Registered by the players and the basket when they are enabled, cleared when disabled.
    game::UserPlayer* UserPlayer = nullptr;
    game::OpponentPlayer* OpponentPlayer = nullptr;
    game::Basket* Basket = nullptr;

    // The states, one instance each for the whole run.
    std::unique_ptr<game::TrainingState> TrainingState;
    std::unique_ptr<game::TrainingIntroState> TrainingIntroState;
    std::unique_ptr<game::MatchIntroState> MatchIntroState;
    std::unique_ptr<game::MatchIntroState> RemoteMatchIntroState;
    std::unique_ptr<game::MatchState> MatchState;
    std::unique_ptr<game::VersusState> VersusState;
    std::unique_ptr<game::RemoteVersusState> RemoteVersusState;
    std::unique_ptr<game::MatchFinishState> MatchFinishState;
    std::unique_ptr<game::HalfTimeState> HalfTimeState;
    std::unique_ptr<game::RemoteMatchState> RemoteMatchState;

private:
    GameManager* _gameManager = nullptr;
    game::CameraController* _cameraController = nullptr;
    State* _currentState = nullptr;
};

} // namespace game
