#pragma once
// How the game reads what the server answers: each decoder takes the answer as it arrived and
// gives the game's record, or nothing when the answer is malformed (the caller logs one line).
// The connection and the social state manager decode through these, and so does
// the fuzz harness of the server's messages.
#include "game/network/NakamaSession.h"
#include "game/network/NakamaTypes.h"
#include "server/protocol/GameMessages.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace game {

// The session of an authentication or refresh answer ({"token", "refresh_token"}).
std::optional<NakamaSession> SessionFromAnswer(const nlohmann::json& body);
// An RPC answer payload that must be a JSON object; values that are not text become their JSON.
std::optional<StringMap> RpcAnswerObject(const std::string& payload);
// The reply to a match join; `why` says what is missing when there is nothing.
std::optional<JoinedMatch> JoinedMatchFromReply(const nlohmann::json& reply, std::string& why);

// Match state texts, only when they carry the fields that give them a meaning: a message that
// defaults them all (any unrelated object) is as malformed as one that does not parse.
std::optional<protocol::SocialPlayerUpdateMessage> ReadPlayerUpdate(const std::string& state);
std::optional<protocol::SocialTickMessage> ReadMatchTick(const std::string& state);
std::optional<protocol::SocialMatchStateMessage> ReadMatchState(const std::string& state);

} // namespace game
