/*
 * Builds and checks tokens of three dot-separated URL-safe Base64 segments: header, JSON claims,
 * and an HMAC-SHA256 over the first two as encoded text. The constructor derives one key per token
 * kind, and both issuing and verifying pick theirs through KeyOf. Verifying goes from cheap to
 * costly: shape first, then signature, and only then are the claims decoded and parsed. Each
 * failed check ends in nullopt without saying which one it was.
 */
#include "server/TokenSigner.h"

#include "server/Crypto.h"
#include "server/protocol/Base64.h"
#include "server/protocol/WireJson.h"

#include <nlohmann/json.hpp>

namespace server {
namespace {

// A JWT segment uses the URL-safe alphabet without padding; anything else is not ours.
bool IsUrlSegment(std::string_view s) {
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok)
            return false;
    }
    // An empty segment is refused too, so "a..c" fails although it has its two dots.
    return !s.empty();
}

// The header of every token this server signs.
const std::string& SignedHeader() {
    // Encoded once, on the first call. Verify compares this text byte for byte, so changing it
    // rejects the tokens already issued.
    static const std::string HEADER = protocol::Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    return HEADER;
}

} // namespace

// The labels are part of the key derivation: changing one invalidates the outstanding tokens of
// that kind.
TokenSigner::TokenSigner(std::string_view secret)
    : _sessionKey(HmacSha256(secret, "session-token")), _refreshKey(HmacSha256(secret, "refresh-token")) {}

std::string TokenSigner::Issue(TokenKind kind, const TokenClaims& claims) const {
    nlohmann::json body = {{"tid", claims.tokenId},
                           {"uid", claims.userId},
                           {"usn", claims.username},
                           {"exp", claims.expires},
                           {"iat", claims.issuedAt}};
    std::string signingInput = SignedHeader() + '.' + protocol::Base64UrlEncode(protocol::Dump(body));
    return signingInput + '.' + protocol::Base64UrlEncode(HmacSha256(KeyOf(kind), signingInput));
}

std::optional<TokenClaims> TokenSigner::Verify(TokenKind kind, std::string_view token, int64_t now) const {
    if (token.size() > 4096)
        return std::nullopt;
    size_t first = token.find('.');
    // Without a first dot `second` becomes npos as well, so the test below covers both cases; a
    // third dot is refused there too.
    size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return std::nullopt;
    std::string_view header = token.substr(0, first);
    std::string_view payload = token.substr(first + 1, second - first - 1);
    std::string_view signature = token.substr(second + 1);
    if (!IsUrlSegment(header) || !IsUrlSegment(payload) || !IsUrlSegment(signature))
        return std::nullopt;

    // The recomputed signature is encoded rather than the received one decoded, so only one
    // spelling of it matches.
    std::string expected = protocol::Base64UrlEncode(HmacSha256(KeyOf(kind), token.substr(0, second)));
    if (!SecretEquals(expected, signature))
        return std::nullopt;

    // Only after the signature holds: the header must be the one this server writes, so no
    // other algorithm can be slipped in under our key (and it needs no parsing).
    if (header != SignedHeader())
        return std::nullopt;
    auto payloadText = protocol::Base64Decode(payload);
    if (!payloadText)
        return std::nullopt;
    // With exceptions off, malformed JSON gives a discarded value, which is not an object and
    // fails the next test.
    auto body = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!body.is_object())
        return std::nullopt;

    TokenClaims claims;
    auto text = [&](const char* key, std::string& out) {
        auto it = body.find(key);
        if (it == body.end() || !it->is_string())
            return false;
        out = it->get<std::string>();
        return true;
    };
    auto number = [&](const char* key, int64_t& out) {
        auto it = body.find(key);
        if (it == body.end() || !it->is_number_integer())
            return false;
        out = it->get<int64_t>();
        return true;
    };
    if (!text("tid", claims.tokenId) || !text("uid", claims.userId) || !text("usn", claims.username) ||
        !number("exp", claims.expires)) {
        return std::nullopt;
    }
    // The result is ignored on purpose: a token without "iat" still passes, with issuedAt left at
    // 0.
    number("iat", claims.issuedAt);
    // A token expiring at 1000 is already refused when `now` is 1000.
    if (!IsUuid(claims.userId) || claims.expires <= now)
        return std::nullopt;
    return claims;
}

} // namespace server
