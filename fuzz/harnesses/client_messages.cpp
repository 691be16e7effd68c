// What the game decodes from the server, the first line naming the message: a socket push
// ("socket": match data, whose state text is read by its op code, and notifications), an
// HTTP answer ("session"), an RPC answer ("rpc", "event"), a match join reply ("join"), or
// a match state text on its own ("state", "tick", "player"). Each through the game's decoder.
#include "game/network/NakamaFriendManager.h"
#include "game/network/NakamaSocket.h"
#include "game/network/ServerAnswers.h"
#include "server/protocol/GameMessages.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using protocol::OpCode;

// What the game read must write out and read back the same way: the server writes with it.
template <class T>
void RoundTrip(const std::optional<T>& message) {
    if (message && !protocol::ParseMessage<T>(protocol::WriteMessage(*message))) std::abort();
}

void MatchState(int64_t opCode, const std::string& state) {
    switch (opCode) {
    case int64_t(OpCode::S_StateUpdate): RoundTrip(game::ReadMatchState(state)); break;
    case int64_t(OpCode::S_PlayerJoined):
    case int64_t(OpCode::S_PlayerLeft): RoundTrip(game::ReadPlayerUpdate(state)); break;
    case int64_t(OpCode::S_MatchTick): RoundTrip(game::ReadMatchTick(state)); break;
    default: break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    const std::string_view kind = input.substr(0, newline);
    const std::string text(input.substr(newline + 1));
    // The connection and the socket parse without exceptions and drop what is not an object.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    std::string why;
    if (kind == "socket") {
        if (!json.is_object()) return 0;
        if (auto push = json.find("match_data"); push != json.end())
            if (auto state = game::NakamaSocket::DecodeMatchData(*push, why)) MatchState(state->OpCode, state->State);
        if (json.contains("notifications")) game::NakamaNotificationManager().OnReceivedNotifications(text);
    } else if (kind == "session") {
        if (auto session = game::SessionFromAnswer(json); session && session->UserId.empty()) std::abort();
    } else if (kind == "rpc") {
        (void)game::RpcAnswerObject(text);
    } else if (kind == "event") {
        RoundTrip(protocol::ParseMessage<protocol::SocialEventInfoMessage>(text));
    } else if (kind == "join") {
        if (auto joined = game::JoinedMatchFromReply(json, why); joined && joined->Id.empty()) std::abort();
    } else if (kind == "state") {
        MatchState(int64_t(OpCode::S_StateUpdate), text);
    } else if (kind == "tick") {
        MatchState(int64_t(OpCode::S_MatchTick), text);
    } else if (kind == "player") {
        MatchState(int64_t(OpCode::S_PlayerJoined), text);
    }
    return 0;
}
