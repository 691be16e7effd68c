#pragma once
// A match against a remote player through the game server: the local player shoots as usual,
// the other player's shots arrive in the server's ticks and the opponent figure replays them;
// the server's clock and scores reach the scoreboard through the bus.
#include "game/core/EventSystemManager.h"
#include "game/core/State.h"

namespace game {

class RemoteMatchState : public State {
public:
    const char* Name() const override { return "RemoteMatchState"; }
    void OnStateEnter(StateMachine& machine) override;
    void OnStateUpdate(StateMachine& machine) override;
    void OnStateExit(StateMachine& machine) override;

private:
    EventObserver _opponentShoot;
};

} // namespace game
