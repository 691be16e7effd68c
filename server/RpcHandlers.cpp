#include "server/RpcHandlers.h"

#include "engine/core/Log.h"
#include "server/Crypto.h"
#include "server/MatchRegistry.h"
#include "server/Shards.h"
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

RpcHandlers::RpcHandlers(StorageService& storage, Shards& shards, size_t shard, const ServerSettings& settings,
                         std::function<double()> clock, Deliver deliver)
    : _storage(storage), _shards(shards), _shard(shard), _settings(settings), _clock(std::move(clock)),
      _deliver(std::move(deliver)), _here([this](std::function<void()> task) { _shards.Post(_shard, std::move(task)); }) {}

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

void RpcHandlers::Call(const std::string& id, const Caller& caller, const std::string& payloadText, Done done) {
    if (!Exists(id))
        return done(Error(5, "RPC function not found"));
    json payload = json::object();
    if (!IsBlank(payloadText)) {
        payload = json::parse(payloadText, nullptr, false);
        if (!payload.is_object())
            return done(Error(3, "RPC payload must be a JSON object"));
    }

    bool creates = id == CREATE_PRIVATE_MATCH || id == GET_MATCH;
    if (creates && _shards.MatchesOf(_shard).Count() >= _settings.maxMatches) {
        engine::Log::Warning("match limit reached; " + id + " refused");
        return done(Error(8, "Too many matches; try again later"));
    }
    if (id == GET_MATCH)
        return PublicMatch(caller, std::move(done));
    if (id == CREATE_PRIVATE_MATCH)
        return PrivateMatch(caller, std::move(done));
    if (id == GET_ACTIVE_EVENT) {
        // The answer changes once a second (its remaining time): written once per second.
        int64_t now = int64_t(std::time(nullptr));
        if (now != _eventSecond) {
            _eventSecond = now;
            _eventAnswer = protocol::Dump(protocol::ToJson(ActiveEvent(_settings, now)));
        }
        return done(RpcResult{0, {}, _eventAnswer});
    }
    if (id == ADD_FRIEND)
        return AddFriend(caller, payload, std::move(done));
    if (id == GET_LEADERBOARD || id == GET_FRIENDS_LEADERBOARD)
        return Leaderboard(caller, id == GET_FRIENDS_LEADERBOARD, std::move(done));
    // GET_MY_FASHION_POINT
    _storage.Run<std::optional<UserRecord>>(
        [userId = caller.userId](Storage& s) { return s.FindUser(userId); }, _here,
        [done = std::move(done)](std::optional<std::optional<UserRecord>> user) {
            if (!user)
                return done(Error(13, "Internal error"));
            if (!*user)
                return done(Error(5, "User account not found."));
            done(Answer({{"userId", (*user)->id}, {"fashionPoint", (*user)->fashionPoints}}));
        },
        ReadAhead{ReadAhead::Kind::User, caller.userId, std::nullopt});
}

// Public matches form one pool over every shard, and a new one opens on the searcher's home
// shard, where the searcher's sockets are. A search visits the shards from home on, first
// for a match with a player waiting, then for any open one; only then does it open a match.
// Two searches at the same moment on different shards may each open one: the next searcher,
// or the lobby's bot, fills them.
void RpcHandlers::PublicMatch(const Caller& caller, Done done) {
    SearchPublic(caller.userId, ShardOfId(caller.userId, _shards.Count()), 0, std::move(done));
}

void RpcHandlers::SearchPublic(std::string userId, size_t home, size_t step, Done done) {
    size_t count = _shards.Count();
    bool creating = step == 2 * count;
    bool anyOpen = step >= count; // the second round
    size_t shard = creating ? home : (home + step) % count;
    _shards.Post(shard, [this, userId = std::move(userId), home, step, creating, anyOpen, shard,
                         done = std::move(done)]() mutable {
        MatchRegistry& matches = _shards.MatchesOf(shard);
        const std::string* found =
            creating ? &matches.CreatePublic(userId, _clock()) : matches.FindPublic(userId, _clock(), anyOpen);
        if (!found)
            return SearchPublic(std::move(userId), home, step + 1, std::move(done));
        _shards.Post(_shard, [matchId = *found, done = std::move(done)] { done(Answer({{"matchId", matchId}})); });
    });
}

// On the creator's shard, where the creator's sockets are: their half of the ticks stays on
// the match's thread.
void RpcHandlers::PrivateMatch(const Caller& caller, Done done) {
    size_t home = ShardOfId(caller.userId, _shards.Count());
    if (home == _shard)
        return done(Answer({{"matchId", _shards.MatchesOf(_shard).CreatePrivate(_clock())}}));
    _shards.Post(home, [this, home, done = std::move(done)]() mutable {
        std::string matchId = _shards.MatchesOf(home).CreatePrivate(_clock());
        _shards.Post(_shard, [matchId, done = std::move(done)] { done(Answer({{"matchId", matchId}})); });
    });
}

void RpcHandlers::AddFriend(const Caller& caller, const json& payload, Done done) {
    auto it = payload.find("friendId");
    if (it == payload.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        return done(Error(3, "friendId is required"));
    }
    std::string friendId = it->get<std::string>();
    if (!IsUuid(friendId))
        return done(Error(3, "friendId must be a user id"));
    if (friendId == caller.userId)
        return done(Error(3, "Cannot add yourself as a friend"));

    struct Outcome {
        RpcResult result;
        std::optional<NotificationRecord> notification;
    };
    auto work = [userId = caller.userId, friendId](Storage& s) -> Outcome {
        auto me = s.FindUser(userId);
        auto other = s.FindUser(friendId);
        if (!me || !other)
            return {Error(3, "Friend not found"), std::nullopt};
        int64_t now = int64_t(std::time(nullptr));
        bool created = false;
        switch (s.AddFriendship(me->id, other->id, now, created)) {
        case StoreResult::Ok:
            break;
        case StoreResult::NotFound:
            return {Error(3, "Friend not found"), std::nullopt};
        default:
            return {Error(13, "Internal error"), std::nullopt};
        }
        Outcome out{Answer({{"friendId", other->id}, {"userName", other->username}}), std::nullopt};
        if (created) {
            NotificationRecord n;
            n.id = NewUuid();
            n.userId = other->id;
            n.subject = me->username + " added you as a friend";
            n.content = protocol::WriteMessage(protocol::FriendAddedContent{me->id, me->username});
            n.code = protocol::NOTIFICATION_FRIEND_ADDED;
            n.senderId = me->id;
            n.createTime = now;
            if (s.AddNotification(n) != StoreResult::Ok)
                return {Error(13, "Internal error"), std::nullopt};
            s.Publish(EventPayload(StoreEvent{"", n})); // the friend may be on another server
            out.notification = std::move(n);
        }
        return out;
    };
    _storage.Run<Outcome>(work, _here, [this, done = std::move(done)](std::optional<Outcome> outcome) {
        if (!outcome)
            return done(Error(13, "Internal error"));
        if (outcome->notification)
            _deliver(*outcome->notification);
        done(std::move(outcome->result));
    });
}

void RpcHandlers::Leaderboard(const Caller& caller, bool friendsOnly, Done done) {
    auto work = [userId = caller.userId, friendsOnly](Storage& s) {
        if (!friendsOnly)
            return s.TopScores(LEADERBOARD_SIZE);
        std::vector<std::string> ids = s.FriendsOf(userId);
        ids.push_back(userId);
        return s.TopScores(LEADERBOARD_SIZE, &ids);
    };
    _storage.Run<std::vector<UserRecord>>(work, _here, [done = std::move(done)](auto users) {
        if (!users)
            return done(Error(13, "Internal error"));
        protocol::SocialEventLeaderboardMessage board;
        int32_t rank = 0;
        for (const auto& u : *users) {
            board.records.push_back(
                {++rank, int32_t(std::min<int64_t>(u.score, INT32_MAX)), u.id, u.username});
        }
        done(Answer(protocol::ToJson(board)));
    });
}

} // namespace server
