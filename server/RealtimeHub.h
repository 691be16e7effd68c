#pragma once
// The realtime side of the server without the transport: socket sessions, the JSON
// envelopes they send, and routing to matches, RPCs and notifications. The WebSocket code
// feeds it whole text messages and gives it a RealtimeConnection to answer through.
//
// There is one hub per shard. A hub owns the sessions of its shard; what a session asks of a
// match runs on the match's shard (in that shard's hub), and what a match sends to a session
// is routed back to the session's shard. Sends of one tick go to each other shard as one task.
#include "server/LogLimiter.h"
#include "server/Shards.h"
#include "server/SocialMatch.h"
#include "server/Storage.h"
#include "server/TokenSigner.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace server {

class MatchRegistry;
class RpcHandlers;

class RealtimeConnection {
  public:
    virtual ~RealtimeConnection() = default;
    // Queues one text message; a connection whose queue is full disconnects itself.
    virtual void SendText(std::string_view text) = 0;
    // Sends what is in flight, then closes with `reason`.
    virtual void Disconnect(std::string_view reason) = 0;
    // Asks for the connection to go to shard `to`'s thread once the message it is reading is
    // done; `arrived` then runs there before anything the connection reads next. False when it
    // cannot move now: it stays, and nothing changes.
    virtual bool MoveTo(size_t /*to*/, std::function<void(RealtimeConnection&)> /*arrived*/) { return false; }
};

class RealtimeHub : public MatchSink {
  public:
    using Clock = std::function<double()>;
    using Scored = std::function<void(const std::string& userId, int32_t points)>;
    RealtimeHub(size_t shard, Shards& shards, LogLimiter& limiter, Clock clock, Scored scored);
    // This shard's matches and RPCs.
    void Attach(MatchRegistry& matches, RpcHandlers& rpcs);

    // Returns the new session id (one owned by this shard).
    std::string Open(const TokenClaims& user, RealtimeConnection& connection, const std::string& peer);
    void Close(const std::string& sessionId, std::string_view reason);
    void OnText(const std::string& sessionId, std::string_view text);
    // To this shard's sessions of the recipient.
    void Deliver(const NotificationRecord& notification);
    // To the recipient's sessions on every shard.
    void DeliverEverywhere(const NotificationRecord& notification);
    size_t SessionCount() const { return _sessions.size(); }
    // What a match holds to send to an open session of this shard.
    SessionHandle HandleOf(const std::string& sessionId) const;

    // Routed to the session's shard; held until FlushSends while a tick runs.
    void SendToSession(const SessionHandle& session, std::string_view envelope) override;
    void HoldSends() { _holding = true; }
    void FlushSends();
    void MatchScored(const std::string& userId, int32_t points) override { _scored(userId, points); }
    void Warning(const std::string& text) override { _limiter.Warning(text); }

  private:
    struct Presence {
        std::string sessionId;
        SessionHandle handle;
        std::string userId;
        std::string username;
    };
    struct Session {
        std::string userId;
        std::string username;
        RealtimeConnection* connection = nullptr;
        uint32_t slot = 0;
        std::set<std::string> matches;
        bool strayDataLogged = false;
        uint32_t pendingRpcs = 0;   // their answers find the session by id on this shard
        size_t movedFrom = SIZE_MAX; // the shard that still routes its user's notifications
    };
    // What a session handle names: the session while it is open, nothing after.
    struct Slot {
        uint32_t generation = 0;
        RealtimeConnection* connection = nullptr;
    };

    void Fail(Session& session, const std::string& sessionId, const std::string& cid, int code,
              const std::string& message, bool close);
    // A tick's texts for one other shard, end to end in one buffer: a batch costs two
    // allocations, and its buffers come back to be filled again by a later tick.
    struct HeldSends {
        std::string texts;
        std::vector<std::pair<SessionHandle, size_t>> ends; // each text's end in `texts`
    };
    // A text for a session of this shard.
    void SendHere(const SessionHandle& session, std::string_view envelope);
    // Another shard's held sends for this one's sessions, from its FlushSends.
    void SendHeld(size_t from, HeldSends sends);
    // A batch SendHeld is done with, back on the shard that filled it.
    void Recycle(size_t owner, HeldSends sends);
    // Runs `task` with the hub of the shard owning `matchId`.
    void AtMatch(const std::string& matchId, std::function<void(RealtimeHub&)> task);
    // The match side of a join, a leave and match data, on the match's shard.
    void JoinHere(const Presence& who, const std::string& cid, const std::string& matchId);
    void LeaveHere(const std::string& sessionId, const std::string& matchId);
    void DataHere(const std::string& sessionId, const std::string& matchId, int64_t opCode,
                  const std::string& data);
    // A socket's first join of a match on another shard takes the socket to that shard, so the
    // match's ticks and the player's shots never cross threads. Its old shard keeps the user's
    // notifications coming to it, in order, through a forwarding entry.
    bool MoveToMatch(const std::string& sessionId, const std::string& cid, const std::string& matchId);
    Presence Adopt(const std::string& sessionId, Session session, RealtimeConnection& connection, size_t from);
    void DeliverMoved(const std::string& sessionId, const std::string& envelope);
    void ForgetMoved(const std::string& userId, const std::string& sessionId);
    uint32_t TakeSlot(RealtimeConnection& connection);
    void FreeSlot(uint32_t slot);
    void Malformed(Session& session, const std::string& sessionId, std::string_view what);
    void MatchJoin(Session& session, const std::string& sessionId, const std::string& cid,
                   const nlohmann::json& body);
    void MatchLeave(Session& session, const std::string& sessionId, const std::string& cid,
                    const nlohmann::json& body);
    void MatchDataSend(Session& session, const std::string& sessionId, const nlohmann::json& body);
    void Rpc(Session& session, const std::string& sessionId, const std::string& cid,
             const nlohmann::json& body);

    size_t _shard;
    Shards& _shards;
    LogLimiter& _limiter;
    Clock _clock;
    Scored _scored;
    MatchRegistry* _matches = nullptr;
    RpcHandlers* _rpcs = nullptr;
    std::unordered_map<std::string, Session, IdHash> _sessions;
    std::unordered_multimap<std::string, std::string> _sessionsOfUser; // user id -> session id
    std::unordered_map<std::string, size_t> _movedTo; // session id -> the shard it moved to
    // Indexed by SessionHandle::slot: what the matches send through, with no lookup by id text.
    std::vector<Slot> _slots;
    std::vector<uint32_t> _freeSlots;
    bool _holding = false;
    // Per destination shard: (session, text) waiting for FlushSends.
    std::vector<HeldSends> _held;
};

} // namespace server
