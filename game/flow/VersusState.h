#pragma once
// The versus screen before a match: the camera turns to the two players posed face to face,
// their cards are compared, and the screen's buttons lead to the match intro or back to
// training. The remote flavour is the online lobby.
#include "game/core/CameraSection.h"
#include "game/core/DataHolder.h"
#include "game/core/State.h"

namespace game {

class VersusState : public State {
public:
    const char* Name() const override { return "VersusState"; }
    void OnStateEnter(StateMachine& machine) override;
    void OnStateExit(StateMachine& machine) override;
    virtual void OnInnerStateEnter(StateMachine& machine);
    virtual void InnerStateExit();

    void SetPlayerInfos(StateMachine& machine);
    void SetVersusHolders(StateMachine& machine);

    CameraSection m_versusCamSection;
    DataHolder m_userDataHolder;
    DataHolder m_opponentDataHolder;
};

class RemoteVersusState : public VersusState {
public:
    const char* Name() const override { return "RemoteVersusState"; }
    // The online lobby comes with the online mode; until then it is a state without a screen.
    void OnStateEnter(StateMachine&) override {}
    void OnStateExit(StateMachine&) override {}
};

} // namespace game
