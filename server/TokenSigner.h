#pragma once
// Session and refresh tokens: JWT with HS256, claims tid/uid/usn/exp/iat. The two kinds are
// signed with different keys derived from one secret, so a refresh token never passes as a
// session token or the other way round.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct TokenClaims {
    std::string tokenId;  // "tid": shared by a session token and its refresh token
    std::string userId;   // "uid"
    std::string username; // "usn"
    int64_t expires = 0;  // "exp", unix seconds
    int64_t issuedAt = 0; // "iat", unix seconds
};

enum class TokenKind : int { Session = 0, Refresh = 1 };

class TokenSigner {
  public:
    explicit TokenSigner(std::string_view secret);

    std::string Issue(TokenKind kind, const TokenClaims& claims) const;
    // The claims of a well-formed HS256 token with a valid signature, a UUID user id and an
    // expiry after `now`; nullopt otherwise.
    std::optional<TokenClaims> Verify(TokenKind kind, std::string_view token, int64_t now) const;

  private:
    const std::string& KeyOf(TokenKind kind) const {
        return kind == TokenKind::Session ? _sessionKey : _refreshKey;
    }

    std::string _sessionKey;
    std::string _refreshKey;
};

} // namespace server
