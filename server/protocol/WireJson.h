#pragma once
// Encoding rules of the game server's JSON wire format (HTTP bodies and socket envelopes):
// snake_case keys with lowerCamel accepted on input, 64-bit integers as strings on output
// and as string or number on input, zero values omitted on output, RFC 3339 times.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace protocol {

// "match_id" -> "matchId".
std::string LowerCamel(std::string_view snake);
// "matchId" -> "match_id"; a key already in snake_case comes back unchanged.
std::string SnakeCase(std::string_view key);

// The value under a snake_case key or its lowerCamel spelling; nullptr when absent.
const nlohmann::json* FindField(const nlohmann::json& object, std::string_view snakeKey);

// A 64-bit integer given as a JSON string of digits or as an integral number.
std::optional<int64_t> ReadInt64(const nlohmann::json& value);

// Writes `value` under `key` unless it is a zero value ("", 0, false, empty list or map).
void SetIfNotZero(nlohmann::json& object, const char* key, nlohmann::json value);

// Serialises without throwing on text that is not valid UTF-8 (replaced by U+FFFD).
std::string Dump(const nlohmann::json& value);

// Unix seconds as "2026-12-23T06:09:33Z".
std::string Rfc3339(int64_t unixSeconds);

// A player's presence in a match on the wire: {"user_id","session_id","username"}.
struct Presence {
    std::string userId;
    std::string sessionId;
    std::string username;

    bool operator==(const Presence&) const = default;
};
nlohmann::json ToWire(const Presence& p);
bool FromWire(const nlohmann::json& j, Presence& out);

} // namespace protocol
