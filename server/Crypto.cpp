/*
 * Wraps OpenSSL's HMAC and random generator as string helpers and builds UUIDs and random letters
 * on top. RandomBytes is the one source of randomness: both UUID makers and RandomLetters draw
 * from it. A failing OpenSSL call throws, so callers don't receive a partial result.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace server {

std::string HmacSha256(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), out, &length)) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    // The digest is raw bytes that may include zeros, so its length is passed explicitly.
    return std::string(reinterpret_cast<char*>(out), length);
}

std::string RandomBytes(size_t count) {
    std::string out(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), int(count)) != 1) {
        throw std::runtime_error("the system random generator failed");
    }
    return out;
}

std::string ToHex(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += DIGITS[c >> 4];
        out += DIGITS[c & 15];
    }
    return out;
}

namespace {
std::string FormatUuid(std::string raw, uint8_t version) {
    // Byte 6 keeps its low four bits and takes the version above them, so 0xAB with version 4
    // becomes 0x4B; byte 8 gets the top bits 10, the standard UUID variant.
    raw[6] = char((uint8_t(raw[6]) & 0x0F) | (version << 4));
    raw[8] = char((uint8_t(raw[8]) & 0x3F) | 0x80);
    std::string hex = ToHex(raw);
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) +
           '-' + hex.substr(20);
}
} // namespace

std::string NewUuid() {
    return FormatUuid(RandomBytes(16), 4);
}

std::string NewTimeOrderedUuid() {
    auto ms = uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    std::string raw = RandomBytes(16);
    // The low 48 bits of the time go in most significant byte first, with shifts from 40 down to
    // 0, so the text form sorts by creation millisecond.
    for (int i = 0; i < 6; ++i)
        raw[size_t(i)] = char(uint8_t(ms >> (40 - 8 * i)));
    return FormatUuid(std::move(raw), 7);
}

// Checks the layout only: hex digits in either case and four dashes, whatever the version.
bool IsUuid(std::string_view text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(uint8_t(text[i])))
            return false;
    }
    return true;
}

std::string RandomLetters(size_t count) {
    static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string raw = RandomBytes(count);
    std::string out;
    out.reserve(count);
    // 52 letters; the tiny modulo bias is irrelevant for names.
    for (unsigned char c : raw)
        out += LETTERS[c % 52];
    return out;
}

bool SecretEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // CRYPTO_memcmp takes the same time wherever the bytes first differ; only a length mismatch
    // returns early.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace server
