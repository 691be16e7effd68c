#include "server/RpcHandlers.h"

#include "engine/core/Log.h"
#include "server/Crypto.h"
#include "server/MatchRegistry.h"
#include "server/protocol/GameMessages.h"
#include "server/protocol/WireJson.h"

#include <ctime>

namespace server {

using nlohmann::json;

namespace {

constexpr const char* GET_MATCH = "get_match";
constexpr const char* CREATE_PRIVATE_MATCH = "create_private_match";
constexpr const char* GET_ACTIVE_EVENT = "get_active_event";
constexpr const char* ADD_FRIEND = "add_friend";
constexpr const char* GET_LEADERBOARD = "get_leaderboard";
constexpr const char* GET_FRIENDS_LEADERBOARD = "get_friends_leaderboard";
constexpr const char* GET_MY_FASHION_POINT = "get_my_fashion_point";
constexpr int LEADERBOARD_SIZE = 20;

RpcResult Answer(const json& j) {
    return RpcResult{0, {}, protocol::Dump(j)};
}
RpcResult Error(int code, std::string message) {
    return RpcResult{code, std::move(message), {}};
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

RpcHandlers::RpcHandlers(Storage& storage, MatchRegistry& matches, const ServerSettings& settings,
                         std::function<double()> clock, Deliver deliver)
    : _storage(storage), _matches(matches), _settings(settings), _clock(std::move(clock)),
      _deliver(std::move(deliver)) {}

bool RpcHandlers::Exists(const std::string& id) {
    for (const char* name : {GET_MATCH, CREATE_PRIVATE_MATCH, GET_ACTIVE_EVENT, ADD_FRIEND, GET_LEADERBOARD,
                             GET_FRIENDS_LEADERBOARD, GET_MY_FASHION_POINT}) {
        if (id == name)
            return true;
    }
    return false;
}

protocol::SocialEventInfoMessage RpcHandlers::ActiveEvent(const ServerSettings& settings, int64_t unixNow) {
    protocol::SocialEventInfoMessage info;
    int64_t cycle = 0;
    for (const auto& e : settings.events)
        cycle += e.durationSeconds;
    if (cycle <= 0)
        return info;
    int64_t t = ((unixNow - settings.eventEpoch) % cycle + cycle) % cycle;
    for (const auto& e : settings.events) {
        if (t < e.durationSeconds) {
            info.eventName = e.name;
            info.theme = e.theme;
            info.maxPlayers = e.maxPlayers;
            info.rewards = e.rewards;
            info.remainingTime = int32_t(e.durationSeconds - t);
            break;
        }
        t -= e.durationSeconds;
    }
    return info;
}

RpcResult RpcHandlers::Call(const std::string& id, const Caller& caller, const std::string& payloadText) {
    if (!Exists(id))
        return Error(5, "RPC function not found");
    json payload = json::object();
    if (!IsBlank(payloadText)) {
        payload = json::parse(payloadText, nullptr, false);
        if (!payload.is_object())
            return Error(3, "RPC payload must be a JSON object");
    }

    bool creates = id == CREATE_PRIVATE_MATCH || id == GET_MATCH;
    if (creates && _matches.Count() >= _settings.maxMatches) {
        engine::Log::Warning("match limit reached; " + id + " refused");
        return Error(8, "Too many matches; try again later");
    }
    if (id == GET_MATCH)
        return Answer({{"matchId", _matches.FindOrCreatePublic(caller.userId, _clock())}});
    if (id == CREATE_PRIVATE_MATCH)
        return Answer({{"matchId", _matches.CreatePrivate(_clock())}});
    if (id == GET_ACTIVE_EVENT)
        return Answer(protocol::ToJson(ActiveEvent(_settings, int64_t(std::time(nullptr)))));
    if (id == ADD_FRIEND)
        return AddFriend(caller, payload);
    if (id == GET_LEADERBOARD)
        return Leaderboard(caller, false);
    if (id == GET_FRIENDS_LEADERBOARD)
        return Leaderboard(caller, true);
    // GET_MY_FASHION_POINT
    auto user = _storage.FindUser(caller.userId);
    if (!user)
        return Error(5, "User account not found.");
    return Answer({{"userId", user->id}, {"fashionPoint", user->fashionPoints}});
}

RpcResult RpcHandlers::AddFriend(const Caller& caller, const json& payload) {
    auto it = payload.find("friendId");
    if (it == payload.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        return Error(3, "friendId is required");
    }
    std::string friendId = it->get<std::string>();
    if (!IsUuid(friendId))
        return Error(3, "friendId must be a user id");
    if (friendId == caller.userId)
        return Error(3, "Cannot add yourself as a friend");
    auto me = _storage.FindUser(caller.userId);
    auto other = _storage.FindUser(friendId);
    if (!me || !other)
        return Error(3, "Friend not found");

    int64_t now = int64_t(std::time(nullptr));
    bool created = false;
    switch (_storage.AddFriendship(me->id, other->id, now, created)) {
    case StoreResult::Ok:
        break;
    case StoreResult::NotFound:
        return Error(3, "Friend not found");
    default:
        return Error(13, "Internal error");
    }
    if (created) {
        NotificationRecord n;
        n.id = NewUuid();
        n.userId = other->id;
        n.subject = me->username + " added you as a friend";
        n.content = protocol::WriteMessage(protocol::FriendAddedContent{me->id, me->username});
        n.code = protocol::NOTIFICATION_FRIEND_ADDED;
        n.senderId = me->id;
        n.createTime = now;
        if (_storage.AddNotification(n) != StoreResult::Ok)
            return Error(13, "Internal error");
        _deliver(n);
    }
    return Answer({{"friendId", other->id}, {"userName", other->username}});
}

RpcResult RpcHandlers::Leaderboard(const Caller& caller, bool friendsOnly) {
    std::vector<UserRecord> users;
    if (friendsOnly) {
        std::vector<std::string> ids = _storage.FriendsOf(caller.userId);
        ids.push_back(caller.userId);
        users = _storage.TopScores(LEADERBOARD_SIZE, &ids);
    } else {
        users = _storage.TopScores(LEADERBOARD_SIZE);
    }
    protocol::SocialEventLeaderboardMessage board;
    int32_t rank = 0;
    for (const auto& u : users) {
        board.records.push_back({++rank, int32_t(std::min<int64_t>(u.score, INT32_MAX)), u.id, u.username});
    }
    return Answer(protocol::ToJson(board));
}

} // namespace server
