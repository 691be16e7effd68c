#pragma once
// Plain records of the online mode: a server's address and key, the signed-in user, a
// received match-state message, a joined match, and the result of an asynchronous call.
#include "server/protocol/GameMessages.h"
#include "server/protocol/WireJson.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct NakamaConnectionConfig {
    std::string scheme = "http";
    std::string host = "127.0.0.1";
    int32_t port = 7350;
    std::string serverKey = "defaultkey"; // the server's own default; a setting, never logged

    // For debug display: everything but the key.
    nlohmann::json Dev_ToJson() const { return {{"scheme", scheme}, {"host", host}, {"port", port}}; }
    NakamaConnectionConfig GetClone() const { return *this; }
};

struct NakamaUserInfo {
    std::string UserName;
    std::string UserId;
};

struct ReceivedMatchState {
    std::string MatchId;
    int64_t OpCode = 0;
    std::string State; // UTF-8 text of a JSON object
    std::optional<protocol::Presence> UserPresence;
};

struct JoinedMatch {
    std::string Id;
    std::vector<protocol::Presence> Presences; // already in the match, without ourselves
    std::optional<protocol::Presence> Self;
};

using StringMap = std::map<std::string, std::string>;

// What an asynchronous call hands its completion: a value, or the error it failed with.
template <typename T>
struct NetResult {
    std::optional<T> value;
    std::string error; // empty on success

    bool Ok() const { return error.empty(); }
    static NetResult Fail(std::string why) { return NetResult{std::nullopt, why.empty() ? "failed" : std::move(why)}; }
};

// For calls without a value: empty text on success, the error otherwise.
using NetDone = std::function<void(const std::string& error)>;
template <typename T>
using NetCompletion = std::function<void(NetResult<T>)>;

} // namespace game
