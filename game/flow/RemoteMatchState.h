#pragma once
// A match against a remote player through the game server.
#include "game/core/State.h"

namespace game {

class RemoteMatchState : public State {
public:
    const char* Name() const override { return "RemoteMatchState"; }
};

} // namespace game
