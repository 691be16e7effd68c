/*
 * Converts the match's message records to JSON and back, and enumerations to their names. Writing
 * goes through the ToJson overloads, with nested lists handled by ListToJson; the tick message
 * also has a hand-written path that must produce the same text. Reading goes through the FromJson
 * overloads, which chain the Read helpers with && and stop at the first field that fails. The name
 * tables serve both directions, so their order defines what a number or a name means.
 */
#include "server/protocol/GameMessages.h"

#include <array>
#include <cmath>
#include <limits>

namespace protocol {
namespace {

using nlohmann::json;

// Index 0 stands for the value 1, since SocialMatchState starts at 1; EnumName subtracts that 1
// and ReadEnum gets it as `first`.
constexpr std::array<std::string_view, 4> MATCH_STATE_NAMES = {"Lobby", "MatchStarting", "Match",
                                                               "MatchResult"};
constexpr std::array<std::string_view, 3> HIT_TYPE_NAMES = {"PERFECT", "SUCCESS", "FAIL"};
// Must keep HIT_ID_COUNT entries, because EnumName checks its index against that constant and not
// against the table's size.
constexpr std::array<std::string_view, 20> HIT_ID_NAMES = {
    "Hit1",  "Hit2",  "Hit3",  "Hit4",  "Hit5",  "Hit6",  "Hit7",  "Hit8",  "Hit9",  "Hit10",
    "Hit11", "Hit12", "Hit13", "Hit14", "Hit15", "Hit16", "Hit17", "Hit18", "Hit19", "Hit20"};
constexpr std::array<std::string_view, 4> EVENT_ID_NAMES = {"ScoreBoardUpdate", "ScoreBoardTimeUpdate",
                                                            "PlayerShoot", "OpponentShoot"};

// Reads an enumeration written as its name or as its number; `first` is the value of names[0].
template <class E, size_t N>
bool ReadEnum(const json& j, const char* key, const std::array<std::string_view, N>& names, int32_t first,
              E& out) {
    auto it = j.find(key);
    // A missing or null field counts as success and leaves `out` as it was, so the record's own
    // initialiser supplies the default. The other Read helpers do the same.
    if (it == j.end() || it->is_null())
        return true;
    if (it->is_string()) {
        const auto& text = it->get_ref<const std::string&>();
        // The match is exact, including case: "PERFECT" is found, "perfect" makes the read fail.
        for (size_t i = 0; i < N; ++i) {
            if (names[i] == text) {
                out = E(first + int32_t(i));
                return true;
            }
        }
        return false;
    }
    if (it->is_number_integer()) {
        // Checked in 64 bits before narrowing, so 4294967296 is refused instead of wrapping to 0.
        // With `first` 1 and four names, 1 to 4 pass and 0 and 5 fail.
        int64_t v = it->get<int64_t>();
        if (v < first || v >= first + int64_t(N))
            return false;
        out = E(int32_t(v));
        return true;
    }
    return false;
}

bool ReadString(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return true;
    if (!it->is_string())
        return false;
    out = it->get<std::string>();
    return true;
}

bool ReadInt(const json& j, const char* key, int32_t& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return true;
    if (it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return false;
        out = int32_t(v);
        return true;
    }
    // A whole number written with a fraction part is accepted: 3.0 reads as 3, while 3.5 fails the
    // floor comparison. The range test has to come before the cast, because converting an
    // out-of-range double to int32_t is undefined.
    if (it->is_number_float()) {
        double v = it->get<double>();
        if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 2147483647.0)
            return false;
        out = int32_t(v);
        return true;
    }
    return false;
}

bool ReadFloat(const json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return true;
    // Integers pass too, so a time written as 60 reads the same as 60.0.
    if (!it->is_number())
        return false;
    double v = it->get<double>();
    if (!std::isfinite(v))
        return false;
    out = float(v);
    return true;
}

template <class T> bool ReadList(const json& j, const char* key, std::vector<T>& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return true;
    if (!it->is_array())
        return false;
    // Old contents are dropped only once an array is found; a missing or null key leaves the list
    // alone. If an element fails, the elements before it remain in `out`.
    out.clear();
    out.reserve(it->size());
    for (const auto& element : *it) {
        T value{};
        if constexpr (std::is_same_v<T, int32_t>) {
            // ReadInt looks its value up by key, so a bare list element is wrapped in a one-field
            // object to get the same type and range checks. A null element therefore reads as 0,
            // whereas a null in a list of records fails FromJson's object test.
            json wrapper = {{"v", element}};
            if (!ReadInt(wrapper, "v", value))
                return false;
        } else {
            if (!FromJson(element, value))
                return false;
        }
        out.push_back(std::move(value));
    }
    return true;
}

template <class T> json ListToJson(const std::vector<T>& list) {
    // Starts as an explicit array so that an empty list is written as [] and not as null.
    json array = json::array();
    for (const auto& element : list)
        array.push_back(ToJson(element));
    return array;
}

} // namespace

// A value outside the table gives an empty view, here and in the other overloads. ToJson would
// then write "", which ReadEnum refuses because no name is empty.
std::string_view EnumName(SocialMatchState value) {
    int32_t i = int32_t(value) - 1;
    return i >= 0 && i < int32_t(MATCH_STATE_NAMES.size()) ? MATCH_STATE_NAMES[i] : std::string_view{};
}
std::string_view EnumName(HitType value) {
    int32_t i = int32_t(value);
    return i >= 0 && i < int32_t(HIT_TYPE_NAMES.size()) ? HIT_TYPE_NAMES[i] : std::string_view{};
}
// The enumeration names only its two ends, but the values between are valid too and get their
// names here: 9 gives "Hit10".
std::string_view EnumName(HitId value) {
    int32_t i = int32_t(value);
    return i >= 0 && i < HIT_ID_COUNT ? HIT_ID_NAMES[i] : std::string_view{};
}
std::string_view EnumName(EventId value) {
    int32_t i = int32_t(value);
    return i >= 0 && i < int32_t(EVENT_ID_NAMES.size()) ? EVENT_ID_NAMES[i] : std::string_view{};
}

// Repeats the values of OpCode by hand, so a new op code has to be added in both places.
bool IsKnownOpCode(int64_t value) {
    return (value >= 1 && value <= 5) || value == 1001 || value == 1002;
}

json ToJson(const ShootEventArguments& m) {
    // "EventId" starts with a capital, unlike the other keys; the lookup in FromJson is
    // case-sensitive, so both sides must keep this spelling.
    return {{"EventId", EnumName(m.eventId)}, {"type", EnumName(m.type)}, {"hitPoint", EnumName(m.hitPoint)}};
}
json ToJson(const SocialMatchStateMessage& m) {
    return {{"matchState", EnumName(m.matchState)}, {"time", m.time}};
}
json ToJson(const SocialPlayerUpdateMessage& m) {
    return {{"userId", m.userId}, {"userName", m.userName}, {"data", m.data}};
}
json ToJson(const SocialPresenceInfoMessage& m) {
    return {{"presences", ListToJson(m.presences)}};
}
json ToJson(const SocialTickMessage& m) {
    return {{"homeScore", m.homeScore},
            {"awayScore", m.awayScore},
            {"remainingTime", m.remainingTime},
            {"shoots", ListToJson(m.shoots)}};
}
json ToJson(const SocialEventInfoMessage& m) {
    return {{"eventName", m.eventName},
            {"theme", m.theme},
            {"maxPlayers", m.maxPlayers},
            {"rewards", m.rewards},
            {"remainingTime", m.remainingTime}};
}
json ToJson(const SocialEventLeaderboardEntry& m) {
    return {{"rank", m.rank}, {"score", m.score}, {"ownerId", m.ownerId}, {"username", m.username}};
}
json ToJson(const SocialEventLeaderboardMessage& m) {
    return {{"records", ListToJson(m.records)}, {"nextCursor", m.nextCursor}, {"prevCursor", m.prevCursor}};
}
json ToJson(const FriendAddedContent& m) {
    return {{"userId", m.userId}, {"userName", m.userName}};
}

// Going through the JSON library gives the same digits as dumping the whole record: 60 becomes
// "60.0". A NaN or infinity becomes null, which ReadFloat treats as a missing field.
std::string RemainingTimeText(float seconds) {
    return json(seconds).dump();
}

// The time comes from the `remainingTime` argument, and m.remainingTime is not read. The library
// sorts object keys, hence awayScore before homeScore. A field added to the tick's ToJson must
// also be added here at its sorted place, or the two texts differ.
void AppendMessage(std::string& out, const SocialTickMessage& m, std::string_view remainingTime) {
    // Keys in the order a JSON object dumps them.
    out += R"({"awayScore":)";
    out += std::to_string(m.awayScore);
    out += R"(,"homeScore":)";
    out += std::to_string(m.homeScore);
    out += R"(,"remainingTime":)";
    out += remainingTime;
    out += R"(,"shoots":)";
    // Most of the work of building JSON values is skipped when there are no shots.
    out += m.shoots.empty() ? "[]" : ListToJson(m.shoots).dump();
    out += '}';
}

std::string WriteMessage(const SocialTickMessage& m) {
    std::string out;
    AppendMessage(out, m, RemainingTimeText(m.remainingTime));
    return out;
}

// An empty object is accepted and leaves the fields unchanged; anything but an object fails before
// a field is looked up.
bool FromJson(const json& j, ShootEventArguments& out) {
    return j.is_object() && ReadEnum(j, "EventId", EVENT_ID_NAMES, 0, out.eventId) &&
           ReadEnum(j, "type", HIT_TYPE_NAMES, 0, out.type) &&
           ReadEnum(j, "hitPoint", HIT_ID_NAMES, 0, out.hitPoint);
}
bool FromJson(const json& j, SocialMatchStateMessage& out) {
    return j.is_object() && ReadEnum(j, "matchState", MATCH_STATE_NAMES, 1, out.matchState) &&
           ReadInt(j, "time", out.time);
}
bool FromJson(const json& j, SocialPlayerUpdateMessage& out) {
    return j.is_object() && ReadString(j, "userId", out.userId) && ReadString(j, "userName", out.userName) &&
           ReadString(j, "data", out.data);
}
bool FromJson(const json& j, SocialPresenceInfoMessage& out) {
    return j.is_object() && ReadList(j, "presences", out.presences);
}
// One bad shot makes ReadList fail and so rejects the whole tick, by which time the scores and the
// time are already stored in `out`.
bool FromJson(const json& j, SocialTickMessage& out) {
    return j.is_object() && ReadInt(j, "homeScore", out.homeScore) &&
           ReadInt(j, "awayScore", out.awayScore) && ReadFloat(j, "remainingTime", out.remainingTime) &&
           ReadList(j, "shoots", out.shoots);
}
bool FromJson(const json& j, SocialEventInfoMessage& out) {
    return j.is_object() && ReadString(j, "eventName", out.eventName) && ReadString(j, "theme", out.theme) &&
           ReadInt(j, "maxPlayers", out.maxPlayers) && ReadList(j, "rewards", out.rewards) &&
           ReadInt(j, "remainingTime", out.remainingTime);
}
bool FromJson(const json& j, SocialEventLeaderboardEntry& out) {
    return j.is_object() && ReadInt(j, "rank", out.rank) && ReadInt(j, "score", out.score) &&
           ReadString(j, "ownerId", out.ownerId) && ReadString(j, "username", out.username);
}
// The cursors are read after the records, so a bad entry leaves both untouched.
bool FromJson(const json& j, SocialEventLeaderboardMessage& out) {
    return j.is_object() && ReadList(j, "records", out.records) &&
           ReadString(j, "nextCursor", out.nextCursor) && ReadString(j, "prevCursor", out.prevCursor);
}
bool FromJson(const json& j, FriendAddedContent& out) {
    return j.is_object() && ReadString(j, "userId", out.userId) && ReadString(j, "userName", out.userName);
}

} // namespace protocol
