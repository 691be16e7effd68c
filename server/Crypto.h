#pragma once
// Thin wrappers over OpenSSL's libcrypto: HMAC-SHA256, the CSPRNG, ids and a
// constant-time comparison for secrets.
#include <string>
#include <string_view>

namespace server {

std::string HmacSha256(std::string_view key, std::string_view data);
std::string RandomBytes(size_t count);
// Version 4 UUID, 36 lower-case characters.
std::string NewUuid();
// Version 7 UUID: the time in milliseconds, then 74 random bits. Rows keyed by these land at
// the end of their indexes, so a new account dirties a few pages instead of one per index.
std::string NewTimeOrderedUuid();
bool IsUuid(std::string_view text);
// `count` random ASCII letters (generated user names).
std::string RandomLetters(size_t count);
std::string ToHex(std::string_view bytes);
// Compares without an early exit, so timing reveals nothing about a secret.
bool SecretEquals(std::string_view a, std::string_view b);

} // namespace server
