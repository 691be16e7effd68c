/*
 * Builds a session from two token strings by decoding the claims inside the session token, and
 * supplies the current time in the unit of their expiry.
 */
#include "game/network/NakamaSession.h"

#include "server/protocol/Base64.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace game {

std::optional<NakamaSession> NakamaSession::Restore(const std::string& authToken, const std::string& refreshToken) {
    const size_t first = authToken.find('.');
    // Without a first dot this is npos too, so one check covers both. For "a.b.c" the dots are at
    // 1 and 3, and substr(2, 1) gives "b".
    const size_t second = first == std::string::npos ? first : authToken.find('.', first + 1);
    if (second == std::string::npos || authToken.size() > 8192) return std::nullopt;
    auto payload = protocol::Base64Decode(std::string_view(authToken).substr(first + 1, second - first - 1));
    if (!payload) return std::nullopt;
    const nlohmann::json claims = nlohmann::json::parse(*payload, nullptr, false);
    if (!claims.is_object()) return std::nullopt;
    auto uid = claims.find("uid");
    auto exp = claims.find("exp");
    if (uid == claims.end() || !uid->is_string() || uid->get_ref<const std::string&>().empty()) return std::nullopt;
    if (exp == claims.end() || !exp->is_number_integer()) return std::nullopt;
    NakamaSession session;
    session.AuthToken = authToken;
    session.RefreshToken = refreshToken;
    session.UserId = uid->get<std::string>();
    // The user name is optional: without it the session is still valid and Username stays empty.
    if (auto usn = claims.find("usn"); usn != claims.end() && usn->is_string()) session.Username = usn->get<std::string>();
    session.ExpireTime = exp->get<int64_t>();
    return session;
}

int64_t UnixNow() {
    // Wall-clock time is needed because the expiry is in Unix seconds.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace game
