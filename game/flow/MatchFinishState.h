#pragma once
// The end of a match: the winner is decided and the win or fail screen shown.
#include "game/core/State.h"

namespace game {

class MatchFinishState : public State {
public:
    const char* Name() const override { return "MatchFinishState"; }
};

} // namespace game
