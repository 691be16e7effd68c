/*
 * Carries JSON envelopes over one WebSocket. Request numbers a message and parks its completion in
 * _pending, until OnMessage finds the matching reply, ExpireRequests times it out or FailPending
 * fails it on a close or re-open. Envelopes without a cid are sorted by their field and go to the
 * handlers or the log. ExpireRequests has to be called regularly, as it also sets the clock that
 * Request stamps on new entries.
 */
#include "game/network/NakamaSocket.h"

#include "engine/core/Log.h"
#include "server/protocol/Base64.h"

namespace game {

namespace {

std::string UrlEncode(const std::string& text) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a negative char would be invalid for isalnum and give a negative
    // index into HEX. As an example, '/' is 0x2F, so HEX[2] and HEX[15] give "%2F".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

} // namespace

NakamaSocket::NakamaSocket(engine::NetworkThread& network, engine::MainThreadQueue& queue, Handlers handlers)
    : _client(network, queue), _handlers(std::move(handlers)) {}

void NakamaSocket::Connect(const NakamaConnectionConfig& config, const std::string& sessionToken, NetDone done) {
    // Checked before any state changes, so a refused call leaves an open socket and its waiting
    // requests alone.
    if (config.scheme != "http") {
        if (done) done("the socket needs an http server (got " + config.scheme + ")");
        return;
    }
    FailPending("socket re-opened");
    // The new completion is stored before the earlier one is called, so the earlier attempt still
    // gets its single answer.
    if (auto earlier = std::exchange(_connecting, std::move(done))) earlier("socket re-opened");
    const std::string url = "ws://" + config.host + ":" + std::to_string(config.port) +
                            "/ws?lang=en&status=false&token=" + UrlEncode(sessionToken);
    engine::WebSocketHandlers handlers;
    handlers.onOpen = [this] {
        if (_handlers.onConnected) _handlers.onConnected();
        // Emptying the slot before the call marks the attempt as finished: a later close then
        // counts as a dropped line, and a Connect made from `done` keeps its own completion.
        if (auto done = std::exchange(_connecting, nullptr)) done("");
    };
    handlers.onMessage = [this](std::string text) { OnMessage(text); };
    handlers.onClose = [this](std::string reason) {
        FailPending("socket closed: " + reason);
        // A completion still waiting here means the socket never opened, so the failure goes to it
        // alone. onClosed is for a line that had opened, or for a Connect given no completion.
        if (auto done = std::exchange(_connecting, nullptr)) {
            done("socket: " + reason);
            return;
        }
        if (_handlers.onClosed) _handlers.onClosed(reason);
    };
    _client.Connect(url, std::move(handlers),
                    engine::WebSocketOptions{.connectTimeout = std::chrono::seconds(30), .maxMessageBytes = MAX_MESSAGE_BYTES});
}

void NakamaSocket::Request(nlohmann::json message, NetCompletion<nlohmann::json> reply) {
    if (!_client.IsOpen()) {
        if (reply) reply(NetResult<nlohmann::json>::Fail("the socket is not connected"));
        return;
    }
    // The counter is not reset on a re-open, so a late reply cannot match a newer request.
    const std::string cid = std::to_string(_nextCid++);
    message["cid"] = cid;
    // Stored before sending so that the reply can find it. The time is that of the last
    // ExpireRequests call, so the timeout is only as fine as the interval between calls.
    _pending[cid] = Pending{std::move(reply), _now};
    _client.Send(message.dump());
}

void NakamaSocket::Send(const nlohmann::json& message) {
    if (_client.IsOpen()) _client.Send(message.dump());
}

void NakamaSocket::Close() { _client.Close(); }

void NakamaSocket::ExpireRequests(double now) {
    _now = now;
    for (auto it = _pending.begin(); it != _pending.end();) {
        // A request stamped 100.0 is kept at 114.9 and fails at 115.0.
        if (now - it->second.sentAt < REQUEST_TIMEOUT_SECONDS) {
            ++it;
            continue;
        }
        // The entry is gone before its reply runs, so it is answered once, and a reply that makes
        // a new request does not upset the loop.
        auto reply = std::move(it->second.reply);
        it = _pending.erase(it);
        if (reply) reply(NetResult<nlohmann::json>::Fail("the server did not answer in time"));
    }
}

void NakamaSocket::FailPending(const std::string& why) {
    // Taking the whole map first means that requests made from these replies land in the emptied
    // _pending and are not failed along with the old ones.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& [cid, request] : pending)
        if (request.reply) request.reply(NetResult<nlohmann::json>::Fail(why));
}

std::optional<ReceivedMatchState> NakamaSocket::DecodeMatchData(const nlohmann::json& data, std::string& why) {
    if (!data.is_object()) {
        why = "match data is not an object";
        return std::nullopt;
    }
    ReceivedMatchState state;
    const nlohmann::json* matchId = protocol::FindField(data, "match_id");
    if (!matchId || !matchId->is_string() || matchId->get_ref<const std::string&>().empty()) {
        why = "match data without a match id";
        return std::nullopt;
    }
    state.MatchId = matchId->get<std::string>();
    const nlohmann::json* opCode = protocol::FindField(data, "op_code");
    auto code = opCode ? protocol::ReadInt64(*opCode) : std::nullopt;
    // Zero and negative op codes are refused, as is a missing one.
    if (!code || *code <= 0) {
        why = "match data without a valid op code";
        return std::nullopt;
    }
    state.OpCode = *code;
    // The payload is optional: without the field State stays empty and the message passes, but a
    // field that cannot be decoded rejects the whole message. The presence below follows the same
    // rule.
    if (const nlohmann::json* bytes = protocol::FindField(data, "data")) {
        if (!bytes->is_string()) {
            why = "match data whose data is not text";
            return std::nullopt;
        }
        auto decoded = protocol::Base64Decode(bytes->get_ref<const std::string&>());
        if (!decoded) {
            why = "match data that is not base64";
            return std::nullopt;
        }
        state.State = std::move(*decoded);
    }
    if (const nlohmann::json* presence = protocol::FindField(data, "presence")) {
        protocol::Presence p;
        if (!protocol::FromWire(*presence, p)) {
            why = "match data with a malformed presence";
            return std::nullopt;
        }
        state.UserPresence = std::move(p);
    }
    return state;
}

void NakamaSocket::OnMessage(const std::string& text) {
    const nlohmann::json envelope = nlohmann::json::parse(text, nullptr, false);
    if (!envelope.is_object()) {
        engine::Log::Warning("socket: dropped a message that is not a JSON object");
        return;
    }
    // Tested first, so an error that carries a cid reaches its request, while one without a cid is
    // only logged further down.
    if (auto cid = envelope.find("cid"); cid != envelope.end()) {
        auto it = cid->is_string() ? _pending.find(cid->get<std::string>()) : _pending.end();
        // A reply that comes after its request timed out also ends here, since the entry has been
        // erased.
        if (it == _pending.end()) {
            engine::Log::Warning("socket: dropped a reply to no request of ours");
            return;
        }
        auto reply = std::move(it->second.reply);
        _pending.erase(it);
        if (!reply) return;
        if (auto error = envelope.find("error"); error != envelope.end()) {
            std::string message = "server error";
            if (error->is_object() && error->contains("message") && (*error)["message"].is_string())
                message = (*error)["message"].get<std::string>();
            reply(NetResult<nlohmann::json>::Fail(message));
            return;
        }
        // The caller gets the whole envelope, cid included, and picks out its own field.
        reply(NetResult<nlohmann::json>{envelope, ""});
        return;
    }
    if (auto data = envelope.find("match_data"); data != envelope.end()) {
        std::string why;
        auto state = DecodeMatchData(*data, why);
        if (!state) {
            engine::Log::Warning("socket: dropped " + why);
            return;
        }
        if (_handlers.onMatchState) _handlers.onMatchState(*state);
        return;
    }
    if (auto notifications = envelope.find("notifications"); notifications != envelope.end()) {
        if (_handlers.onNotifications) _handlers.onNotifications(*notifications);
        return;
    }
    if (auto error = envelope.find("error"); error != envelope.end()) {
        engine::Log::Warning("socket: the server reported an error: " + error->dump().substr(0, 200));
        return;
    }
    // Presence events and anything newer: nothing of ours listens to them.
}

} // namespace game
