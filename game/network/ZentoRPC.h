#pragma once
// The server's RPC names that the game sends (and three more of its set that no game code calls).
namespace game::ZentoRPC {

inline constexpr const char* GET_MATCH = "get_match";
inline constexpr const char* CREATE_PRIVATE_MATCH = "create_private_match";
inline constexpr const char* GET_ACTIVE_EVENT = "get_active_event";
inline constexpr const char* ADD_FRIEND = "add_friend";
inline constexpr const char* GET_LEADERBOARD = "get_leaderboard";
inline constexpr const char* GET_FRIENDS_LEADERBOARD = "get_friends_leaderboard";
inline constexpr const char* GET_MY_FASHION_POINT = "get_my_fashion_point";

} // namespace game::ZentoRPC
