#pragma once
// The client side of an online match: finds or creates one through RPCs, joins it, decodes
// every realtime message by its op code into typed messages and re-raises them as events;
// also polls the server's current event description.
#include "engine/core/Behaviour.h"
#include "game/network/INakamaConnection.h"
#include "game/network/MatchInfo.h"
#include "game/network/SocialStateEvents.h"

#include <optional>

namespace game {

class ZentoNetworkManager;

class SocialStateManager : public engine::Behaviour {
public:
    void Init(ZentoNetworkManager& unm);
    void SetTesting(bool state) { _isTestingEnabled = state; }

    SocialStateEvents& GetSocialStateEvents() { return m_socialStateEvents; }
    const std::optional<protocol::SocialEventInfoMessage>& GetEventInfoMessage() const { return _eventInfoMessage; }
    MatchInfo* GetMatchInfo() { return _matchInfo ? &*_matchInfo : nullptr; }

    void SearchForMatchAsync(NetCompletion<StringMap> done);
    void CreatePrivateMatch(NetCompletion<StringMap> done);
    // Empty error once joined; at once for an empty id.
    void JoinMatchAsync(const StringMap& metaData, const std::string& matchID, NetDone done);
    void SendMatchStateAsync(ZentoOpCode opCode, const std::string& payload, NetDone done = {});
    void LeaveMatchAsync(NetDone done = {});

    void FetchEventInfo();
    void OnDisconnected();
    void OnReceivedMatchState(const ReceivedMatchState& message);
    void HandleSocialStateUpdate(const ReceivedMatchState& message);

private:
    void FindMatch(const char* rpc, const char* logLine, NetCompletion<StringMap> done);

    SocialStateEvents m_socialStateEvents;
    std::optional<MatchInfo> _matchInfo;
    INakamaConnection* _nakamaConnection = nullptr;
    bool _isTestingEnabled = false;
    std::optional<protocol::SocialEventInfoMessage> _eventInfoMessage;
    engine::Connection _loginSuccess;
    engine::Connection _receivedMatchState;
    engine::Connection _disconnected;
};

} // namespace game
