#pragma once
// The realtime side of the server without the transport: socket sessions, the JSON
// envelopes they send, and routing to matches, RPCs and notifications. The WebSocket code
// feeds it whole text messages and gives it a RealtimeConnection to answer through.
#include "server/LogLimiter.h"
#include "server/SocialMatch.h"
#include "server/Storage.h"
#include "server/TokenSigner.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class MatchRegistry;
class RpcHandlers;

class RealtimeConnection {
  public:
    virtual ~RealtimeConnection() = default;
    // Queues one text message; a connection whose queue is full disconnects itself.
    virtual void SendText(std::string text) = 0;
    // Sends what is in flight, then closes with `reason`.
    virtual void Disconnect(std::string_view reason) = 0;
};

class RealtimeHub : public MatchSink {
  public:
    using Clock = std::function<double()>;
    using Scored = std::function<void(const std::string& userId, int32_t points)>;
    RealtimeHub(LogLimiter& limiter, Clock clock, Scored scored);
    void Attach(MatchRegistry& matches, RpcHandlers& rpcs);

    // Returns the new session id.
    std::string Open(const TokenClaims& user, RealtimeConnection& connection, const std::string& peer);
    void Close(const std::string& sessionId, std::string_view reason);
    void OnText(const std::string& sessionId, std::string_view text);
    void Deliver(const NotificationRecord& notification);
    size_t SessionCount() const { return _sessions.size(); }

    void SendToSession(const std::string& sessionId, const std::string& envelope) override;
    void MatchScored(const std::string& userId, int32_t points) override { _scored(userId, points); }
    void Warning(const std::string& text) override { _limiter.Warning(text); }

  private:
    struct Session {
        std::string userId;
        std::string username;
        RealtimeConnection* connection = nullptr;
        std::set<std::string> matches;
        bool strayDataLogged = false;
    };

    void Fail(Session& session, const std::string& sessionId, const std::string& cid, int code,
              const std::string& message, bool close);
    void Malformed(Session& session, const std::string& sessionId, std::string_view what);
    void MatchJoin(Session& session, const std::string& sessionId, const std::string& cid,
                   const nlohmann::json& body);
    void MatchLeave(Session& session, const std::string& sessionId, const std::string& cid,
                    const nlohmann::json& body);
    void MatchDataSend(Session& session, const std::string& sessionId, const nlohmann::json& body);
    void Rpc(Session& session, const std::string& sessionId, const std::string& cid,
             const nlohmann::json& body);

    LogLimiter& _limiter;
    Clock _clock;
    Scored _scored;
    MatchRegistry* _matches = nullptr;
    RpcHandlers* _rpcs = nullptr;
    std::unordered_map<std::string, Session> _sessions;
    std::unordered_multimap<std::string, std::string> _sessionsOfUser; // user id -> session id
};

} // namespace server
