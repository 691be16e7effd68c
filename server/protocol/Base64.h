#pragma once
// Base64 as the wire protocol uses it: standard alphabet with padding on output;
// padded or not, standard or URL-safe alphabet on input.
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

std::string Base64Encode(std::string_view bytes);
// The same text appended to `out`.
void Base64EncodeTo(std::string& out, std::string_view bytes);
// Standard alphabet, no padding, '-' and '_' for '+' and '/' (JWT segments).
std::string Base64UrlEncode(std::string_view bytes);
// Accepts either alphabet, with or without padding. Nullopt on any other character,
// misplaced padding or an impossible length.
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace protocol
