#pragma once
// The versus screen before a match; the remote flavour is the online lobby.
#include "game/core/State.h"

namespace game {

class VersusState : public State {
public:
    const char* Name() const override { return "VersusState"; }
    virtual void OnInnerStateEnter(StateMachine&) {}
    virtual void InnerStateExit(StateMachine&) {}
};

class RemoteVersusState : public VersusState {
public:
    const char* Name() const override { return "RemoteVersusState"; }
};

} // namespace game
