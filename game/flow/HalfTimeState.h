#pragma once
// The pause between the two halves of a local match.
#include "game/core/State.h"

namespace game {

class HalfTimeState : public State {
public:
    const char* Name() const override { return "HalfTimeState"; }
};

} // namespace game
