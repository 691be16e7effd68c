#pragma once
// A server session: the two tokens and what the session token itself says (user id, user
// name, expiry). The claims are read from the token without checking its signature: the
// server checks it; the client only needs to know whom and until when.
#include <cstdint>
#include <optional>
#include <string>

namespace game {

struct NakamaSession {
    std::string AuthToken;
    std::string RefreshToken;
    std::string UserId;
    std::string Username;
    int64_t ExpireTime = 0; // unix seconds

    // Nothing when the session token is not a readable JWT with a user id and an expiry.
    static std::optional<NakamaSession> Restore(const std::string& authToken, const std::string& refreshToken);
    bool HasExpired(int64_t unixSeconds) const { return ExpireTime <= unixSeconds; }
};

int64_t UnixNow();

} // namespace game
