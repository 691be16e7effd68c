#pragma once
// Match links ("dbn://matchID?<match id>") and friend links ("<scheme>://<path>?<name>=<user
// id>"). What a link carries is checked against the server's id formats before any of it is
// used: a match id is "<uuid>.<node name>", a user id a UUID.
#include <optional>
#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view MATCH_LINK_PREFIX = "dbn://matchID?";

std::string MatchLink(std::string_view matchId);
// The text between the first '?' and the next '?' (or the end), when it is a match id.
std::optional<std::string> MatchIdFromLink(std::string_view url);
// The text after the first '=' of the part after the first '?', when it is a user id.
std::optional<std::string> FriendIdFromLink(std::string_view url);

bool IsServerUserId(std::string_view text);
bool IsServerMatchId(std::string_view text);

} // namespace game
