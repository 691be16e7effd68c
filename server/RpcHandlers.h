#pragma once
// The game's server functions, reached by name over HTTP or the socket. Payloads and
// answers are JSON text; an error carries a gRPC-style code and a message.
#include "server/ServerSettings.h"
#include "server/Storage.h"
#include "server/protocol/GameMessages.h"

#include <functional>
#include <string>

namespace server {

class MatchRegistry;

struct Caller {
    std::string userId;
    std::string username;
};

struct RpcResult {
    int code = 0; // 0 ok; 3 bad input, 5 not found (no such function), 13 internal
    std::string message;
    std::string payload;
    bool Ok() const { return code == 0; }
};

class RpcHandlers {
  public:
    using Deliver = std::function<void(const NotificationRecord&)>;
    RpcHandlers(Storage& storage, MatchRegistry& matches, const ServerSettings& settings,
                std::function<double()> clock, Deliver deliver);

    static bool Exists(const std::string& id);
    RpcResult Call(const std::string& id, const Caller& caller, const std::string& payload);

    // The event of the rotation that runs at `unixNow`, with the seconds until it ends.
    static protocol::SocialEventInfoMessage ActiveEvent(const ServerSettings& settings, int64_t unixNow);

  private:
    RpcResult AddFriend(const Caller& caller, const nlohmann::json& payload);
    RpcResult Leaderboard(const Caller& caller, bool friendsOnly);

    Storage& _storage;
    MatchRegistry& _matches;
    const ServerSettings& _settings;
    std::function<double()> _clock; // steady seconds, as the matches use
    Deliver _deliver;
};

} // namespace server
