#pragma once
// Builds the match level and waits for the first hold; the remote flavour leads to the
// remote match instead of the local one.
#include "game/core/State.h"

namespace game {

class MatchIntroState : public State {
public:
    explicit MatchIntroState(bool remote) : Remote(remote) {}
    const char* Name() const override { return Remote ? "RemoteMatchIntroState" : "MatchIntroState"; }

    bool Remote;
};

} // namespace game
