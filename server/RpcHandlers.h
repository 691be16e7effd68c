#pragma once
// The game's server functions, reached by name over HTTP or the socket. Payloads and
// answers are JSON text; an error carries a gRPC-style code and a message. Calls answer
// asynchronously, on the shard that made them: storage work runs on the storage thread and
// public matchmaking on the first shard, which holds every public match.
#include "server/ServerSettings.h"
#include "server/StorageService.h"
#include "server/protocol/GameMessages.h"

#include <functional>
#include <string>

namespace server {

class Shards;

struct Caller {
    std::string userId;
    std::string username;
};

struct RpcResult {
    int code = 0; // 0 ok; 3 bad input, 5 not found (no such function), 8 too many, 13 internal
    std::string message;
    std::string payload;
    bool Ok() const { return code == 0; }
};

class RpcHandlers {
  public:
    using Done = std::function<void(RpcResult)>;
    using Deliver = std::function<void(const NotificationRecord&)>;
    RpcHandlers(StorageService& storage, Shards& shards, size_t shard, const ServerSettings& settings,
                std::function<double()> clock, Deliver deliver);

    static bool Exists(const std::string& id);
    // `done` runs later, on this shard's thread.
    void Call(const std::string& id, const Caller& caller, const std::string& payload, Done done);

    // The event of the rotation that runs at `unixNow`, with the seconds until it ends.
    static protocol::SocialEventInfoMessage ActiveEvent(const ServerSettings& settings, int64_t unixNow);

  private:
    void AddFriend(const Caller& caller, const nlohmann::json& payload, Done done);
    void Leaderboard(const Caller& caller, bool friendsOnly, Done done);
    void PublicMatch(const Caller& caller, Done done);
    // Step `step` of a public search that started on shard `home` (see PublicMatch).
    void SearchPublic(std::string userId, size_t home, size_t step, Done done);
    void PrivateMatch(const Caller& caller, Done done);

    StorageService& _storage;
    Shards& _shards;
    size_t _shard;
    const ServerSettings& _settings;
    std::function<double()> _clock; // steady seconds, as the matches use
    Deliver _deliver;
    StorageService::AnswerTo _here; // this shard
    int64_t _eventSecond = -1; // unix second of `_eventAnswer`
    std::string _eventAnswer;
};

} // namespace server
