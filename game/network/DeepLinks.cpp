/*
 * Builds match links and takes ids back out of links, returning an id only when its format holds.
 * The part before the first '?' is not compared with anything, so the id check alone decides.
 */
#include "game/network/DeepLinks.h"

#include "engine/services/AdvertisingId.h"

#include <algorithm>
#include <cctype>

namespace game {

std::string MatchLink(std::string_view matchId) { return std::string(MATCH_LINK_PREFIX) + std::string(matchId); }

bool IsServerUserId(std::string_view text) { return engine::LooksLikeUuid(std::string(text)); }

bool IsServerMatchId(std::string_view text) {
    // The first dot ends the user part. "<uuid>.node-1" passes; "<uuid>." fails on the empty node,
    // and "<uuid>.a.b" fails because a node name may not contain a dot.
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos || !IsServerUserId(text.substr(0, dot))) return false;
    const std::string_view node = text.substr(dot + 1);
    return !node.empty() && node.size() <= 64 && std::all_of(node.begin(), node.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}

std::optional<std::string> MatchIdFromLink(std::string_view url) {
    const size_t question = url.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    std::string_view id = url.substr(question + 1);
    // Without a second '?' find returns npos, which min cuts to the full length.
    id = id.substr(0, std::min(id.find('?'), id.size()));
    if (!IsServerMatchId(id)) return std::nullopt;
    return std::string(id);
}

std::optional<std::string> FriendIdFromLink(std::string_view url) {
    const size_t question = url.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    const std::string_view query = url.substr(question + 1);
    const size_t equals = query.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view id = query.substr(equals + 1);
    if (!IsServerUserId(id)) return std::nullopt;
    return std::string(id);
}

} // namespace game
