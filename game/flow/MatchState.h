#pragma once
// A timed local match against the AI opponent: both shoot, the scoreboard and the clock run,
// the user rests while not holding.
#include "game/core/State.h"

namespace game {

class MatchState : public State {
public:
    const char* Name() const override { return "MatchState"; }
    void OnStateEnter(StateMachine& machine) override;
    void OnStateUpdate(StateMachine& machine) override;
    void OnStateExit(StateMachine& machine) override;
};

} // namespace game
