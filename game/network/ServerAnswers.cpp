/*
 * Turns the server's JSON into the game's records and keeps no state between calls. Sessions, RPC
 * maps and join replies are read field by field, and optional fields stay empty when they are
 * missing or of the wrong type. The three match state readers go through ParseStrict, which wants
 * certain keys present before it decodes.
 */
#include "game/network/ServerAnswers.h"

#include "server/protocol/WireJson.h"

#include <initializer_list>

namespace game {

namespace {

using nlohmann::json;

template <typename T>
std::optional<T> ParseStrict(const std::string& text, std::initializer_list<const char*> required) {
    const json object = json::parse(text, nullptr, false);
    // Bad syntax gives a discarded value, not an exception, and fails this test like an array or a
    // number does.
    if (!object.is_object()) return std::nullopt;
    // The keys are tested before decoding: {"homeScore":1} is no tick, as awayScore is missing.
    for (const char* key : required)
        if (!object.contains(key)) return std::nullopt;
    T out;
    if (!protocol::FromJson(object, out)) return std::nullopt;
    return out;
}

} // namespace

std::optional<NakamaSession> SessionFromAnswer(const json& body) {
    if (!body.is_object() || !body.contains("token") || !body["token"].is_string()) return std::nullopt;
    // Stays empty when the answer has no refresh token; only the token is required.
    std::string refresh;
    if (const json* r = protocol::FindField(body, "refresh_token"); r && r->is_string()) refresh = r->get<std::string>();
    return NakamaSession::Restore(body["token"].get<std::string>(), refresh);
}

std::optional<StringMap> RpcAnswerObject(const std::string& payload) {
    const json object = json::parse(payload, nullptr, false);
    if (!object.is_object()) return std::nullopt;
    StringMap map;
    // A text value is taken as it is, since dump() would keep its quotes; {"matchId":"a","size":2}
    // gives "a" and "2".
    for (const auto& [key, value] : object.items()) map[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return map;
}

std::optional<JoinedMatch> JoinedMatchFromReply(const json& reply, std::string& why) {
    const json* match = protocol::FindField(reply, "match");
    if (!match || !match->is_object()) {
        why = "the join answer holds no match";
        return std::nullopt;
    }
    JoinedMatch joined;
    if (const json* id = protocol::FindField(*match, "match_id"); id && id->is_string()) joined.Id = id->get<std::string>();
    if (const json* list = protocol::FindField(*match, "presences"); list && list->is_array())
        for (const json& p : *list) {
            protocol::Presence presence;
            // A presence that does not decode is skipped and does not fail the join.
            if (protocol::FromWire(p, presence)) joined.Presences.push_back(presence);
        }
    if (const json* self = protocol::FindField(*match, "self")) {
        protocol::Presence presence;
        if (protocol::FromWire(*self, presence)) joined.Self = presence;
    }
    // Also catches an id that was present but not text.
    if (joined.Id.empty()) {
        why = "the join answer has no id";
        return std::nullopt;
    }
    return joined;
}

std::optional<protocol::SocialPlayerUpdateMessage> ReadPlayerUpdate(const std::string& state) {
    auto update = ParseStrict<protocol::SocialPlayerUpdateMessage>(state, {"userId"});
    // A key with an empty value passes ParseStrict but names no player.
    if (update && update->userId.empty()) return std::nullopt;
    return update;
}

std::optional<protocol::SocialTickMessage> ReadMatchTick(const std::string& state) {
    return ParseStrict<protocol::SocialTickMessage>(state, {"homeScore", "awayScore"});
}

std::optional<protocol::SocialMatchStateMessage> ReadMatchState(const std::string& state) {
    return ParseStrict<protocol::SocialMatchStateMessage>(state, {"matchState"});
}

} // namespace game
