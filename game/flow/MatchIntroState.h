#pragma once
// Builds the match level, puts both players at a spot of the second zone with the
// opponent's statistics set, and waits for the first hold (which is also the first shot);
// the remote flavour leads to the remote match instead of the local one.
#include "game/core/GameMode.h"
#include "game/flow/HoldToPlay.h"
#include "game/core/State.h"

namespace game {

class MatchIntroState : public State {
public:
    static constexpr float SETUP_DELAY = 0.2f; // unscaled seconds: the new level's players must exist

    explicit MatchIntroState(bool remote) : Remote(remote) {}
    const char* Name() const override { return Remote ? "RemoteMatchIntroState" : "MatchIntroState"; }
    void OnStateEnter(StateMachine& machine) override;
    void OnStateExit(StateMachine&) override { _holdToPlay.Stop(); }
    // The intro stays, but no hold may start the match any more.
    void CancelHold() { _holdToPlay.Stop(); }
    void GetInputToStartGame(StateMachine& machine);

    Level m_matchLevel;
    bool Remote;

private:
    void SetUpMatch(StateMachine& machine);

    HoldToPlay _holdToPlay;
};

} // namespace game
