// Session and refresh tokens: the server verifies them, the client reads their claims.
#include "game/network/NakamaSession.h"
#include "server/TokenSigner.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Gives the raw bytes as a token to the server's verifier and to the client's claim reader. It
// aborts if a verified token expires at or before the fixed NOW, or if a restored session has an
// empty user id.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const server::TokenSigner signer("fuzz-secret-0123456789abcdef0123456789abcdef");
    constexpr int64_t NOW = 1'700'000'000;
    const std::string token(reinterpret_cast<const char*>(data), size);
    for (server::TokenKind kind : {server::TokenKind::Session, server::TokenKind::Refresh})
        if (auto claims = signer.Verify(kind, token, NOW); claims && claims->expires <= NOW) std::abort();
    if (auto session = game::NakamaSession::Restore(token, token); session && session->UserId.empty()) std::abort();
    return 0;
}
