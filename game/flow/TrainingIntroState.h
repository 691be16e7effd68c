#pragma once
// Builds the training level and waits for the first hold, which also starts the first shot.
#include "engine/core/Routine.h"
#include "game/core/GameMode.h"
#include "game/flow/HoldToPlay.h"
#include "game/core/State.h"

#include <memory>

namespace game {

class TrainingIntroState : public State {
public:
    const char* Name() const override { return "TrainingIntroState"; }
    void OnStateEnter(StateMachine& machine) override;
    void OnStateExit(StateMachine&) override { _holdToPlay.Stop(); }
    engine::Routine GetInputToStartGame(StateMachine& machine);

    Level m_trainLevel;

private:
    float _getInputDelay = 0.1f;
    HoldToPlay _holdToPlay;
};

} // namespace game
