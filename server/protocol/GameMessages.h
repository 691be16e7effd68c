#pragma once
// The social match's op codes and message records, and their JSON form. Shared by the
// server's match handler and the game's network code, so both read and write the same text.
//
// JSON form: keys are the field names as written here; every field is written (the game's
// writer does not omit zero values); enumerations are written as their names in quotes
// and read from a name or a number. A reader defaults every missing field and rejects a
// field of the wrong type or an enumeration value out of range.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace protocol {

enum class SocialMatchState : int32_t {
    Lobby = 1, // waiting for a second player
    MatchStarting = 2,
    Match = 3,
    MatchResult = 4,
};

enum class OpCode : int64_t {
    S_StateUpdate = 1,
    S_PlayerJoined = 2,
    S_PlayerLeft = 3,
    S_SendPresenceInfo = 4,
    S_MatchTick = 5,
    C_Shoot = 1001,
    C_PlayerReplay = 1002,
};

enum class HitType : int32_t { PERFECT = 0, SUCCESS = 1, FAIL = 2 };

// Target points of the basket: Hit1 = 0 ... Hit20 = 19.
enum class HitId : int32_t { Hit1 = 0, Hit20 = 19 };
constexpr int32_t HIT_ID_COUNT = 20;

enum class EventId : int32_t {
    ScoreBoardUpdate = 0,
    ScoreBoardTimeUpdate = 1,
    PlayerShoot = 2,
    OpponentShoot = 3,
};

struct ShootEventArguments {
    EventId eventId = EventId::ScoreBoardUpdate; // "EventId" on the wire; senders leave it at 0
    HitType type = HitType::PERFECT;
    HitId hitPoint = HitId::Hit1;

    bool Scores() const { return type != HitType::FAIL; }
    bool operator==(const ShootEventArguments&) const = default;
};

struct SocialMatchStateMessage {
    SocialMatchState matchState = SocialMatchState::Lobby;
    int32_t time = 0; // whole seconds left in this state
};

struct SocialPlayerUpdateMessage {
    std::string userId;
    std::string userName;
    std::string data;
};

struct SocialPresenceInfoMessage {
    std::vector<SocialPlayerUpdateMessage> presences;
};

struct SocialTickMessage {
    int32_t homeScore = 0; // the recipient's own score
    int32_t awayScore = 0;
    float remainingTime = 0;                 // seconds of match time left
    std::vector<ShootEventArguments> shoots; // the opponent's shots since the previous tick
};

struct SocialEventInfoMessage {
    std::string eventName;
    std::string theme;
    int32_t maxPlayers = 0;
    std::vector<int32_t> rewards;
    int32_t remainingTime = 0; // seconds until the next event starts
};

struct SocialEventLeaderboardEntry {
    int32_t rank = 0;
    int32_t score = 0;
    std::string ownerId;
    std::string username;
};

struct SocialEventLeaderboardMessage {
    std::vector<SocialEventLeaderboardEntry> records;
    std::string nextCursor;
    std::string prevCursor;
};

// Content of the notification a player gets when someone adds them as a friend.
struct FriendAddedContent {
    std::string userId;
    std::string userName;
};
constexpr int32_t NOTIFICATION_FRIEND_ADDED = 1;

std::string_view EnumName(SocialMatchState value);
std::string_view EnumName(HitType value);
std::string_view EnumName(HitId value); // "Hit1" ... "Hit20"
std::string_view EnumName(EventId value);
bool IsKnownOpCode(int64_t value);

nlohmann::json ToJson(const ShootEventArguments& m);
nlohmann::json ToJson(const SocialMatchStateMessage& m);
nlohmann::json ToJson(const SocialPlayerUpdateMessage& m);
nlohmann::json ToJson(const SocialPresenceInfoMessage& m);
nlohmann::json ToJson(const SocialTickMessage& m);
nlohmann::json ToJson(const SocialEventInfoMessage& m);
nlohmann::json ToJson(const SocialEventLeaderboardEntry& m);
nlohmann::json ToJson(const SocialEventLeaderboardMessage& m);
nlohmann::json ToJson(const FriendAddedContent& m);

// Readers: false (and `out` partly filled) when the JSON is not an object of the record's shape.
bool FromJson(const nlohmann::json& j, ShootEventArguments& out);
bool FromJson(const nlohmann::json& j, SocialMatchStateMessage& out);
bool FromJson(const nlohmann::json& j, SocialPlayerUpdateMessage& out);
bool FromJson(const nlohmann::json& j, SocialPresenceInfoMessage& out);
bool FromJson(const nlohmann::json& j, SocialTickMessage& out);
bool FromJson(const nlohmann::json& j, SocialEventInfoMessage& out);
bool FromJson(const nlohmann::json& j, SocialEventLeaderboardEntry& out);
bool FromJson(const nlohmann::json& j, SocialEventLeaderboardMessage& out);
bool FromJson(const nlohmann::json& j, FriendAddedContent& out);

// Parses JSON text into a record; nullopt on malformed text or a record of the wrong shape.
template <class T> std::optional<T> ParseMessage(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded())
        return std::nullopt;
    T out;
    if (!FromJson(j, out))
        return std::nullopt;
    return out;
}

template <class T> std::string WriteMessage(const T& message) {
    return ToJson(message).dump();
}
// The same text as the template's, without building a JSON object: every player gets one
// tick per tick period.
std::string WriteMessage(const SocialTickMessage& message);
// That text appended to `out`, with the remaining time already written as JSON by
// RemainingTimeText (both players of a match share it).
void AppendMessage(std::string& out, const SocialTickMessage& message, std::string_view remainingTime);
std::string RemainingTimeText(float seconds);

} // namespace protocol
