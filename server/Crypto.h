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
bool IsUuid(std::string_view text);
// `count` random ASCII letters (generated user names).
std::string RandomLetters(size_t count);
std::string ToHex(std::string_view bytes);
// Compares without an early exit, so timing reveals nothing about a secret.
bool SecretEquals(std::string_view a, std::string_view b);

} // namespace server
