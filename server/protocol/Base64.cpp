/*
 * Turns bytes into Base64 text and back. The encoding functions all run through EncodeTo and
 * differ only in the alphabet, the padding and whether they append to a caller's string. Decoding
 * looks characters up in one table built at compile time from both alphabets, so a text may even
 * mix them.
 */
#include "server/protocol/Base64.h"

#include <array>
#include <cstdint>

namespace protocol {
namespace {

constexpr char STANDARD[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char URL_SAFE[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

void EncodeTo(std::string& out, std::string_view bytes, const char* alphabet, bool pad) {
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The uint8_t casts keep a negative char from spreading sign bits over its neighbours.
        // "Man" packs to 0x4D616E, whose 6-bit pieces 19, 22, 5, 46 give "TWFu".
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        if (rest == 2)
            v |= uint8_t(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        if (rest == 2)
            out += alphabet[(v >> 6) & 63];
        if (pad)
            out.append(rest == 1 ? 2 : 1, '=');
    }
}

constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    // Zero is the value of 'A', so characters outside the alphabets need a different mark.
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i) {
        table[uint8_t(STANDARD[i])] = int8_t(i);
        table[uint8_t(URL_SAFE[i])] = int8_t(i);
    }
    return table;
}
constexpr auto DECODE = MakeDecodeTable();

} // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    EncodeTo(out, bytes, STANDARD, true);
    return out;
}
void Base64EncodeTo(std::string& out, std::string_view bytes) {
    EncodeTo(out, bytes, STANDARD, true);
}
std::string Base64UrlEncode(std::string_view bytes) {
    std::string out;
    EncodeTo(out, bytes, URL_SAFE, false);
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    size_t end = text.size();
    size_t padding = 0;
    // A third '=' stays in the text and fails the table lookup below.
    while (end > 0 && text[end - 1] == '=' && padding < 2) {
        --end;
        ++padding;
    }
    // Padding, when present, must complete the last group of four.
    if (padding > 0 && text.size() % 4 != 0)
        return std::nullopt;
    // A lone last character carries 6 bits, too few for a byte.
    if (end % 4 == 1)
        return std::nullopt;
    std::string out;
    out.reserve(end / 4 * 3 + 2);
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < end; ++i) {
        int8_t v = DECODE[uint8_t(text[i])];
        if (v < 0)
            return std::nullopt;
        // Old bits shifted out of the top are already written; at most the low 12 still matter.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
    }
    return out;
}

} // namespace protocol
