#pragma once
// The shooting loop of training: the user shoots, rests while not aiming, earns money.
#include "game/core/State.h"

namespace game {

class TrainingState : public State {
public:
    const char* Name() const override { return "TrainingState"; }
};

} // namespace game
