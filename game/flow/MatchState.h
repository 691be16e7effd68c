#pragma once
// A timed local match against the AI opponent, with halftime.
#include "game/core/State.h"

namespace game {

class MatchState : public State {
public:
    const char* Name() const override { return "MatchState"; }
};

} // namespace game
