#pragma once
// The client side of an online match: finds or creates one through RPCs, joins it, decodes
// every realtime message by its op code into typed messages and re-raises them as events;
// also polls the server's current event description.
#include "engine/core/Behaviour.h"
#include "game/network/INakamaConnection.h"
#include "game/network/MatchInfo.h"
#include "game/network/SocialStateEvents.h"

#include <array>
#include <optional>

namespace game {

class ZentoNetworkManager;

class SocialStateManager : public engine::Behaviour {
public:
    // Real seconds before each re-connect attempt after the socket closed in a joined match;
    // once the last one fails the match is given up.
    static constexpr std::array<float, 4> RECONNECT_WAITS = {0.5f, 1.0f, 2.0f, 4.0f};
    // Real seconds without a word from the server while the match is played before it is given up
    // (the server ticks several times a second).
    static constexpr float MATCH_SILENCE_SECONDS = 10.0f;

    void Update() override;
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

    // This run's online matches, counted when the server ends one (each side's own score is home).
    struct OnlineRecord {
        int matchesPlayed = 0;
        int won = 0;
        int lost = 0;
        int abandoned = 0; // under way when the server went away: neither won nor lost
        std::optional<SocialTickMessage> lastTick;
    };
    const OnlineRecord& Record() const { return _record; }

    void FetchEventInfo();
    // True from a completed join until the match is left or given up.
    bool IsInMatch() const { return _joined; }
    void OnDisconnected();
    void OnReceivedMatchState(const ReceivedMatchState& message);
    void HandleSocialStateUpdate(const ReceivedMatchState& message);

private:
    void FindMatch(const char* rpc, const char* logLine, NetCompletion<StringMap> done);
    void Reconnect(size_t attempt, uint64_t join);
    void TryReconnect(size_t attempt, uint64_t join);
    void LoseConnection(const std::string& why);
    void StopListening();

    SocialStateEvents m_socialStateEvents;
    std::optional<MatchInfo> _matchInfo;
    INakamaConnection* _nakamaConnection = nullptr;
    bool _isTestingEnabled = false;
    std::optional<protocol::SocialEventInfoMessage> _eventInfoMessage;
    OnlineRecord _record;
    bool _joined = false;
    bool _reconnecting = false;
    uint64_t _join = 0; // counts joins and departures: a re-connect of an earlier one stops
    float _silentSeconds = 0.0f;
    engine::Connection _loginSuccess;
    engine::Connection _receivedMatchState;
    engine::Connection _disconnected;
};

} // namespace game
