/*
 * Keeps the open sockets of one shard, answers the JSON envelopes they send, and passes match
 * traffic and notifications between shards. Text enters at OnText, which checks an envelope before
 * handing it to a handler; work on a match runs, through AtMatch, on the hub whose shard owns the
 * match id. Answers go back by SessionHandle through SendToSession, directly on this shard and as
 * a posted task otherwise. A socket may move to the shard of its first match, while its home hub
 * keeps the user index that notifications follow. Attach must run before messages that join a
 * match or call an RPC.
 */
#include "server/RealtimeHub.h"

#include "engine/core/Log.h"
#include "server/Crypto.h"
#include "server/MatchRegistry.h"
#include "server/RpcHandlers.h"
#include "server/Shards.h"
#include "server/protocol/Base64.h"
#include "server/protocol/WireJson.h"

#include <initializer_list>

namespace server {

using nlohmann::json;

namespace {

// The JSON shapes a field can be required to have. Bytes is a string that must decode as Base64,
// and StringMap is an object whose values are strings.
enum class Kind { String, Int64, Bool, Bytes, StringMap, PresenceList };

struct FieldRule {
    // FieldsValid converts a client's key to snake case before comparing, so a rule spelled any
    // other way would match nothing.
    const char* name; // snake_case
    Kind kind;
};

bool KindMatches(const json& v, Kind kind) {
    // Null passes for every kind, so the code that reads a field later has to treat null like an
    // absent one, as StringField does.
    if (v.is_null())
        return true;
    switch (kind) {
    case Kind::String:
        return v.is_string();
    case Kind::Int64:
        return protocol::ReadInt64(v).has_value();
    case Kind::Bool:
        return v.is_boolean();
    case Kind::Bytes:
        // The decoded bytes are thrown away here; MatchDataSend decodes again and relies on this
        // check having succeeded.
        return v.is_string() && protocol::Base64Decode(v.get_ref<const std::string&>()).has_value();
    case Kind::StringMap:
        if (!v.is_object())
            return false;
        for (const auto& [k, value] : v.items()) {
            if (!value.is_string())
                return false;
        }
        return true;
    case Kind::PresenceList:
        if (!v.is_array())
            return false;
        for (const auto& p : v) {
            protocol::Presence presence;
            if (!protocol::FromWire(p, presence))
                return false;
        }
        return true;
    }
    return false;
}

// Every field known and of its type, as the protocol's strict JSON reader demands.
bool FieldsValid(const json& body, std::initializer_list<FieldRule> rules) {
    // A null body counts as a message without fields; a number, string or array is refused.
    if (!body.is_object())
        return body.is_null();
    for (const auto& [key, value] : body.items()) {
        std::string snake = protocol::SnakeCase(key);
        const FieldRule* rule = nullptr;
        for (const auto& r : rules) {
            if (snake == r.name)
                rule = &r;
        }
        // Only fields that are present are checked. A missing match_id passes here and is left to
        // the handler to refuse.
        if (!rule || !KindMatches(value, rule->kind))
            return false;
    }
    return true;
}

// Absent, null and non-string fields all come back as an empty string, so a caller cannot tell
// them from a field sent empty.
std::string StringField(const json& body, const char* name) {
    const json* v = protocol::FindField(body, name);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Echoes the client's cid so it can pair the answer with its request. With cid "7" a pong becomes
// {"cid":"7","pong":{}}; an empty cid adds no key.
std::string WithCid(const std::string& cid, json envelope) {
    if (!cid.empty())
        envelope["cid"] = cid;
    return protocol::Dump(envelope);
}

// Each name here needs a branch in OnText: a name listed without one would be accepted and then
// silently dropped.
constexpr std::string_view MESSAGE_KEYS[] = {"match_join", "match_leave", "match_data_send",
                                             "ping",       "pong",        "rpc"};

} // namespace

// _held gets one entry per shard because it is indexed by the receiving shard's number. This
// shard's own entry stays empty, since SendToSession delivers local texts at once.
RealtimeHub::RealtimeHub(size_t shard, Shards& shards, LogLimiter& limiter, Clock clock, Scored scored)
    : _shard(shard), _shards(shards), _limiter(limiter), _clock(std::move(clock)), _scored(std::move(scored)),
      _held(shards.Count()) {}

void RealtimeHub::Attach(MatchRegistry& matches, RpcHandlers& rpcs) {
    _matches = &matches;
    _rpcs = &rpcs;
}

// Registers a socket in three places that Close has to undo: its slot, the session by id, and the
// user's entry in _sessionsOfUser. One user may have several sockets, hence one index entry for
// each.
std::string RealtimeHub::Open(const TokenClaims& user, RealtimeConnection& connection,
                              const std::string& peer) {
    std::string id = NewUuidOnShard(_shard, _shards.Count());
    uint32_t slot = TakeSlot(connection);
    _sessions.emplace(id, Session{user.userId, user.username, &connection, slot, {}, false});
    _sessionsOfUser.emplace(user.userId, id);
    engine::Log::Info("socket " + id + " opened by user " + user.userId + " from " + peer);
    return id;
}

// Reuses the most recently freed slot before growing the table. The slot's generation is left as
// FreeSlot set it; resetting it would make old handles valid again.
uint32_t RealtimeHub::TakeSlot(RealtimeConnection& connection) {
    uint32_t slot = uint32_t(_slots.size());
    if (_freeSlots.empty()) {
        _slots.emplace_back();
    } else {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    }
    _slots[slot].connection = &connection;
    return slot;
}

// A new generation: handles to the slot's last session reach no one.
void RealtimeHub::FreeSlot(uint32_t slot) {
    _slots[slot].connection = nullptr;
    // If a handle says slot 3, generation 7, freeing the slot makes it generation 8. The old
    // handle then fails the comparison in SendHere even after another socket takes slot 3.
    ++_slots[slot].generation;
    _freeSlots.push_back(slot);
}

// Ends a session on the hub that holds it now. An unknown id is ignored, so closing twice does no
// harm.
void RealtimeHub::Close(const std::string& sessionId, std::string_view reason) {
    auto it = _sessions.find(sessionId);
    if (it == _sessions.end())
        return;
    // The session is taken out and its slot freed before any match is left, so whatever a match
    // sends during the leave can no longer reach this connection.
    Session session = std::move(it->second);
    _sessions.erase(it);
    FreeSlot(session.slot);
    // SIZE_MAX means the socket never moved. After a move the user index is still on the home
    // shard, so the cleanup is posted there instead of done here.
    if (session.movedFrom != SIZE_MAX) {
        _shards.Post(session.movedFrom, [&hub = _shards.HubOf(session.movedFrom), user = session.userId,
                                         sessionId] { hub.ForgetMoved(user, sessionId); });
    } else {
        ForgetMoved(session.userId, sessionId);
    }
    for (const auto& matchId : session.matches)
        AtMatch(matchId, [sessionId, matchId](RealtimeHub& hub) { hub.LeaveHere(sessionId, matchId); });
    engine::Log::Info("socket " + sessionId + " closed: " + std::string(reason));
}

// Runs on the home hub, for moved and unmoved sockets alike; for an unmoved one there is no
// _movedTo entry and that erase does nothing.
void RealtimeHub::ForgetMoved(const std::string& userId, const std::string& sessionId) {
    _movedTo.erase(sessionId);
    for (auto [u, end] = _sessionsOfUser.equal_range(userId); u != end; ++u) {
        if (u->second == sessionId) {
            // Erasing invalidates u, so the loop has to stop here. A session id is indexed once,
            // so nothing is left to find.
            _sessionsOfUser.erase(u);
            break;
        }
    }
}

// Tries to hand the socket to the shard that owns the match and finish the join there. True means
// the session is gone from this hub, so the caller's reference to it is dead and must not be used
// again. The caller has to pass the id of a session that exists here, because the lookup is not
// checked.
bool RealtimeHub::MoveToMatch(const std::string& sessionId, const std::string& cid, const std::string& matchId) {
    size_t owner = ShardOfId(matchId, _shards.Count());
    auto it = _sessions.find(sessionId);
    Session& session = it->second;
    // A socket moves at most once, because its home hub is the one place that forwards to it. It
    // also stays while an RPC is pending: the RPC's answer looks the session up in this hub and
    // would be dropped after a move.
    if (owner == _shard || session.movedFrom != SIZE_MAX || session.pendingRpcs > 0)
        return false;
    // A copy, so that the session here is still whole if the connection declines to move.
    Session carried = session;
    carried.movedFrom = _shard;
    bool moving = session.connection->MoveTo(
        owner, [&hub = _shards.HubOf(owner), from = _shard, sessionId, carried = std::move(carried), cid,
                matchId](RealtimeConnection& connection) mutable {
            hub.JoinHere(hub.Adopt(sessionId, std::move(carried), connection, from), cid, matchId);
        });
    if (!moving)
        return false;
    // From here on the old handles reach no one. The entry in _sessionsOfUser stays on purpose:
    // together with _movedTo it lets Deliver find the socket on its new shard.
    FreeSlot(session.slot);
    _sessions.erase(it);
    _movedTo[sessionId] = owner;
    return true;
}

// Runs on the receiving hub and gives the session a slot of this shard, so the returned handle
// leads straight to it. The session is not added to _sessionsOfUser here; otherwise a notification
// sent to all shards would reach the socket twice.
RealtimeHub::Presence RealtimeHub::Adopt(const std::string& sessionId, Session session,
                                         RealtimeConnection& connection, size_t from) {
    session.connection = &connection;
    session.slot = TakeSlot(connection);
    session.movedFrom = from;
    // Filled in before the session is moved into the map, since it reads the user id and name from
    // it.
    Presence who{sessionId, SessionHandle{uint32_t(_shard), session.slot, _slots[session.slot].generation},
                 session.userId, session.username};
    _sessions.emplace(sessionId, std::move(session));
    engine::Log::Info("socket " + sessionId + " moved to shard " + std::to_string(_shard) + " of its match");
    return who;
}

// The socket may have closed before the forwarded text arrived; then the text is dropped.
void RealtimeHub::DeliverMoved(const std::string& sessionId, const std::string& envelope) {
    if (auto it = _sessions.find(sessionId); it != _sessions.end())
        it->second.connection->SendText(envelope);
}

SessionHandle RealtimeHub::HandleOf(const std::string& sessionId) const {
    auto it = _sessions.find(sessionId);
    // UINT32_MAX lies beyond the slot table, so SendHere discards whatever is sent to this handle.
    if (it == _sessions.end())
        return SessionHandle{uint32_t(_shard), UINT32_MAX, 0}; // names no slot
    uint32_t slot = it->second.slot;
    return SessionHandle{uint32_t(_shard), slot, _slots[slot].generation};
}

// Delivers to a socket of this shard, or does nothing if the handle is out of range, of an older
// generation, or its slot is empty.
void RealtimeHub::SendHere(const SessionHandle& session, std::string_view envelope) {
    if (session.slot >= _slots.size())
        return;
    const Slot& slot = _slots[session.slot];
    if (slot.generation == session.generation && slot.connection)
        slot.connection->SendText(envelope);
}

// Texts for this shard go out immediately, even while _holding is set. Texts for other shards are
// then collected until FlushSends, so that many of them cost one task per shard instead of one
// each.
void RealtimeHub::SendToSession(const SessionHandle& session, std::string_view envelope) {
    size_t owner = session.shard;
    if (owner == _shard)
        return SendHere(session, envelope);
    if (_holding) {
        HeldSends& held = _held[owner];
        held.texts += envelope;
        // Stores where the text ends, not its length. Holding "abc" and then "de" gives the buffer
        // "abcde" with ends 3 and 5, which SendHeld cuts back into [0,3) and [3,5).
        held.ends.emplace_back(session, held.texts.size());
        return;
    }
    // The view's text may be gone by the time the task runs, so the task carries its own copy.
    _shards.Post(owner, [&hub = _shards.HubOf(owner), session, envelope = std::string(envelope)] {
        hub.SendHere(session, envelope);
    });
}

// Ends the holding and posts what was collected, one task for each shard that has any.
void RealtimeHub::FlushSends() {
    _holding = false;
    for (size_t owner = 0; owner < _held.size(); ++owner) {
        if (_held[owner].ends.empty())
            continue;
        _shards.Post(owner,
                     [&hub = _shards.HubOf(owner), from = _shard, sends = std::move(_held[owner])]() mutable {
                         hub.SendHeld(from, std::move(sends));
                     });
        // A moved-from value has unspecified contents, so the entry is reset before new texts are
        // appended. Recycle may later put the old buffer back.
        _held[owner] = {};
    }
}

// The batch goes back to the shard that allocated it: freeing another thread's memory takes
// its allocator's lock, and with thousands of texts per tick the two threads contended for it.
void RealtimeHub::SendHeld(size_t from, HeldSends sends) {
    size_t start = 0;
    for (const auto& [session, end] : sends.ends) {
        SendHere(session, std::string_view(sends.texts).substr(start, end - start));
        start = end;
    }
    // `owner` tells the sending hub which _held entry the buffer came from.
    _shards.Post(from, [&hub = _shards.HubOf(from), owner = _shard, sends = std::move(sends)]() mutable {
        hub.Recycle(owner, std::move(sends));
    });
}

void RealtimeHub::Recycle(size_t owner, HeldSends sends) {
    HeldSends& held = _held[owner];
    // Texts already waiting must not be overwritten, and a buffer at least as large is not worth
    // replacing. Either way the returned batch is freed here, on the shard that allocated it.
    if (!held.ends.empty() || held.texts.capacity() >= sends.texts.capacity())
        return;
    // Clearing drops the texts but keeps the memory, so the next round of sends can fill it
    // without allocating.
    sends.texts.clear();
    sends.ends.clear();
    held = std::move(sends);
}

// Runs the task on the hub that owns the match: before returning if that is this hub, later on
// another shard otherwise. A task must therefore capture by value, never a reference to a session
// or to a caller's local.
void RealtimeHub::AtMatch(const std::string& matchId, std::function<void(RealtimeHub&)> task) {
    size_t owner = ShardOfId(matchId, _shards.Count());
    if (owner == _shard)
        return task(*this);
    _shards.Post(owner, [&hub = _shards.HubOf(owner), task = std::move(task)] { task(hub); });
}

// A user's sockets may have been opened on any shard, so each hub is asked to look in its own
// index.
void RealtimeHub::DeliverEverywhere(const NotificationRecord& n) {
    for (size_t shard = 0; shard < _shards.Count(); ++shard)
        _shards.Post(shard, [&hub = _shards.HubOf(shard), n] { hub.Deliver(n); });
}

// Sends a notification to the user's sockets that were opened on this shard, including those that
// have since moved away.
void RealtimeHub::Deliver(const NotificationRecord& n) {
    json item = {
        {"id", n.id},        {"subject", n.subject},    {"content", n.content},
        {"code", n.code},    {"sender_id", n.senderId}, {"create_time", protocol::Rfc3339(n.createTime)},
        {"persistent", true}};
    std::string envelope = protocol::Dump(json{{"notifications", {{"notifications", json::array({item})}}}});
    for (auto [u, end] = _sessionsOfUser.equal_range(n.userId); u != end; ++u) {
        if (auto it = _sessions.find(u->second); it != _sessions.end()) {
            // A socket still here gets the text directly. For a moved one, _movedTo names the
            // shard to forward to; the session id is copied because the index entry may be erased
            // before that task runs.
            it->second.connection->SendText(envelope);
        } else if (auto moved = _movedTo.find(u->second); moved != _movedTo.end()) {
            _shards.Post(moved->second, [&hub = _shards.HubOf(moved->second), id = u->second, envelope] {
                hub.DeliverMoved(id, envelope);
            });
        }
    }
}

// Answers with an error envelope. Without `close` the socket stays usable; with it the error is
// sent first, so the client can learn why it is being disconnected.
void RealtimeHub::Fail(Session& session, const std::string& sessionId, const std::string& cid, int code,
                       const std::string& message, bool close) {
    session.connection->SendText(WithCid(cid, json{{"error", {{"code", code}, {"message", message}}}}));
    if (close) {
        _limiter.Warning("socket " + sessionId + ": " + message + " Closing.");
        session.connection->Disconnect(message);
    }
}

// For input whose shape is wrong: it disconnects without an error envelope, unlike Fail. Callers
// return straight after it.
void RealtimeHub::Malformed(Session& session, const std::string& sessionId, std::string_view what) {
    _limiter.Warning("socket " + sessionId + ": received malformed payload (" + std::string(what) + ")");
    session.connection->Disconnect("received malformed payload");
}

// Accepts one message per envelope, with an optional cid beside it, such as
// {"cid":"7","match_leave":{"match_id":"..."}}. Message and field names are compared in snake
// case.
void RealtimeHub::OnText(const std::string& sessionId, std::string_view text) {
    auto it = _sessions.find(sessionId);
    if (it == _sessions.end())
        return;
    Session& session = it->second;

    // With exceptions turned off, text that does not parse yields a discarded value, which is not
    // an object and so ends in Malformed like any other non-object.
    json envelope = json::parse(text, nullptr, false);
    if (!envelope.is_object())
        return Malformed(session, sessionId, "not a JSON object");
    std::string cid;
    std::string key;
    const json* body = nullptr;
    for (const auto& [k, value] : envelope.items()) {
        if (k == "cid") {
            if (!value.is_string())
                return Malformed(session, sessionId, "cid is not a string");
            cid = value.get<std::string>();
            continue;
        }
        if (body)
            return Malformed(session, sessionId, "more than one message");
        key = protocol::SnakeCase(k);
        // Points into `envelope`, which has to outlive the handlers called below.
        body = &value;
    }
    if (!body)
        return Fail(session, sessionId, cid, 2, "Missing message.", true);
    bool known = false;
    for (auto name : MESSAGE_KEYS)
        known = known || key == name;
    // The name is checked before the body's type, so an unknown message gets error 1 whatever its
    // body holds.
    if (!known)
        return Fail(session, sessionId, cid, 1, "Unrecognized message.", true);
    if (!body->is_object() && !body->is_null())
        return Malformed(session, sessionId, key + " is not an object");

    if (key == "ping") {
        if (!FieldsValid(*body, {}))
            return Malformed(session, sessionId, "ping");
        session.connection->SendText(WithCid(cid, json{{"pong", json::object()}}));
    } else if (key == "pong") {
        // an answer to nothing we asked; the transport's own pings keep the line alive
    } else if (key == "match_join") {
        if (!FieldsValid(
                *body,
                {{"match_id", Kind::String}, {"token", Kind::String}, {"metadata", Kind::StringMap}})) {
            return Malformed(session, sessionId, "match_join");
        }
        MatchJoin(session, sessionId, cid, *body);
    } else if (key == "match_leave") {
        if (!FieldsValid(*body, {{"match_id", Kind::String}}))
            return Malformed(session, sessionId, "match_leave");
        MatchLeave(session, sessionId, cid, *body);
    } else if (key == "match_data_send") {
        if (!FieldsValid(*body, {{"match_id", Kind::String},
                                 {"op_code", Kind::Int64},
                                 {"data", Kind::Bytes},
                                 {"presences", Kind::PresenceList},
                                 {"reliable", Kind::Bool}})) {
            return Malformed(session, sessionId, "match_data_send");
        }
        MatchDataSend(session, sessionId, *body);
    } else if (key == "rpc") {
        if (!FieldsValid(*body,
                         {{"id", Kind::String}, {"payload", Kind::String}, {"http_key", Kind::String}})) {
            return Malformed(session, sessionId, "rpc");
        }
        Rpc(session, sessionId, cid, *body);
    }
}

void RealtimeHub::MatchJoin(Session& session, const std::string& sessionId, const std::string& cid,
                            const json& body) {
    std::string matchId = StringField(body, "match_id");
    if (matchId.empty() && !StringField(body, "token").empty()) {
        return Fail(session, sessionId, cid, 3, "Invalid match token", false);
    }
    if (!_matches->IsWellFormedId(matchId))
        return Fail(session, sessionId, cid, 3, "Invalid match ID", false);
    // Only a socket in no match moves: a seat elsewhere would keep sending to its old place.
    bool inNoMatch = session.matches.empty();
    // Remembered before the answer, so a close in between still leaves the match.
    session.matches.insert(matchId);
    // The insert above comes before the move so that the carried copy lists the match too; Close
    // on the new shard relies on that to leave it. After a successful move `session` no longer
    // exists, hence the immediate return.
    if (inNoMatch && MoveToMatch(sessionId, cid, matchId))
        return;
    Presence who{sessionId, HandleOf(sessionId), session.userId, session.username};
    AtMatch(matchId, [who, cid, matchId](RealtimeHub& hub) { hub.JoinHere(who, cid, matchId); });
}

// Runs on the shard that owns the match. The joining socket may be on another shard, so errors and
// answers go through its handle, not a Session.
void RealtimeHub::JoinHere(const Presence& who, const std::string& cid, const std::string& matchId) {
    auto error = [&](int code, const std::string& message) {
        SendToSession(who.handle, WithCid(cid, json{{"error", {{"code", code}, {"message", message}}}}));
    };
    SocialMatch* match = _matches->Find(matchId);
    if (!match)
        return error(4, "Match not found");

    protocol::Presence self{who.userId, who.sessionId, who.username};
    // Borrows `match`, `self` and the arguments by reference, so it can only be called until
    // JoinHere returns. The size counts the others, not the one joining: with two players already
    // there it is 2.
    auto reply = [&](const std::vector<protocol::Presence>& others) {
        json m = {{"match_id", matchId}, {"authoritative", true}, {"label", match->Label()}};
        protocol::SetIfNotZero(m, "size", int(others.size()));
        json presences = json::array();
        for (const auto& p : others)
            presences.push_back(protocol::ToWire(p));
        protocol::SetIfNotZero(m, "presences", presences);
        m["self"] = protocol::ToWire(self);
        SendToSession(who.handle, WithCid(cid, json{{"match", m}}));
    };
    if (match->HasSession(who.sessionId)) {
        // Joining twice from one socket changes nothing; answer as the first join did.
        return reply(match->OthersOf(who.sessionId));
    }
    // The match is given `reply` to answer a successful join; a refusal comes back as text and is
    // sent as error 5. The session keeps the match in its list even then, which is why DataHere
    // checks the seat again.
    if (auto refused = match->Join(self, who.handle, _clock(), reply))
        return error(5, *refused);
}

void RealtimeHub::MatchLeave(Session& session, const std::string& sessionId, const std::string& cid,
                             const json& body) {
    std::string matchId = StringField(body, "match_id");
    // The match is only contacted if the session had listed it, but the client is answered either
    // way. For a match on another shard the answer may go out before the leave is carried out.
    if (session.matches.erase(matchId) > 0)
        AtMatch(matchId, [sessionId, matchId](RealtimeHub& hub) { hub.LeaveHere(sessionId, matchId); });
    session.connection->SendText(WithCid(cid, json::object()));
}

void RealtimeHub::LeaveHere(const std::string& sessionId, const std::string& matchId) {
    if (SocialMatch* match = _matches->Find(matchId))
        match->Leave(sessionId, _clock());
}

void RealtimeHub::MatchDataSend(Session& session, const std::string& sessionId, const json& body) {
    std::string matchId = StringField(body, "match_id");
    if (!session.matches.count(matchId)) {
        // One warning per session, so a client that keeps sending stray data cannot fill the log.
        // The flag travels with the session when it moves.
        if (!session.strayDataLogged)
            _limiter.Warning("socket " + sessionId + ": match data for a match it has not joined; dropped");
        session.strayDataLogged = true;
        return;
    }
    const json* op = protocol::FindField(body, "op_code");
    // A missing or null op code counts as 0. The result is used unchecked because FieldsValid has
    // already run the same ReadInt64 on this value.
    int64_t opCode = op && !op->is_null() ? *protocol::ReadInt64(*op) : 0;
    std::string data;
    if (const json* d = protocol::FindField(body, "data"); d && d->is_string()) {
        data = *protocol::Base64Decode(d->get_ref<const std::string&>());
    }
    // A shot for a match of this shard needs no task.
    if (ShardOfId(matchId, _shards.Count()) == _shard)
        return DataHere(sessionId, matchId, opCode, data);
    AtMatch(matchId, [sessionId, matchId, opCode, data = std::move(data)](RealtimeHub& hub) {
        hub.DataHere(sessionId, matchId, opCode, data);
    });
}

void RealtimeHub::DataHere(const std::string& sessionId, const std::string& matchId, int64_t opCode,
                           const std::string& data) {
    SocialMatch* match = _matches->Find(matchId);
    if (match && match->HasSession(sessionId))
        match->OnData(sessionId, opCode, data, _clock());
    // else: the join was refused, or the player left; nothing to do
}

void RealtimeHub::Rpc(Session& session, const std::string& sessionId, const std::string& cid,
                      const json& body) {
    std::string id = StringField(body, "id");
    if (id.empty())
        return Fail(session, sessionId, cid, 3, "RPC ID must be set", false);
    // Counted before the call, so the count is right even if the answer arrives before Call
    // returns. Until it drops back to zero, MoveToMatch keeps the socket on this shard.
    ++session.pendingRpcs;
    _rpcs->Call(id, Caller{session.userId, session.username}, StringField(body, "payload"),
                [this, sessionId, cid, id](RpcResult result) {
                    // Looks the session up again by id, because the reference held by Rpc may be
                    // dead by the time the answer comes.
                    auto it = _sessions.find(sessionId);
                    if (it == _sessions.end())
                        return; // the socket closed while the call ran
                    --it->second.pendingRpcs;
                    if (!result.Ok()) {
                        int code = result.code == 5   ? 6
                                   : result.code == 3 ? 3
                                                      : 7; // socket codes: not found, bad input, exception
                        return Fail(it->second, sessionId, cid, code, result.message, false);
                    }
                    json rpc = {{"id", id}};
                    protocol::SetIfNotZero(rpc, "payload", result.payload);
                    it->second.connection->SendText(WithCid(cid, json{{"rpc", rpc}}));
                });
}

} // namespace server
