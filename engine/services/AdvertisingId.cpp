/*
 * Makes and checks UUID text and keeps one in the preferences: a stored value of the right shape
 * is returned unchanged, otherwise a new one is made, saved and returned.
 */
#include "engine/services/AdvertisingId.h"

#include "engine/storage/Preferences.h"

#include <cctype>
#include <random>

namespace engine {
namespace {
constexpr const char* PREF_KEY = "engine_advertising_id";
} // namespace

bool LooksLikeUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (text[i] == '-')) return false;
        if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

std::string NewRandomUuid() {
    std::random_device device;
    std::uniform_int_distribution<int> nibble(0, 15);
    const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        // i counts hex digits, not characters, so dashes before digits 8, 12, 16 and 20 land at
        // text positions 8, 13, 18 and 23.
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        int value = nibble(device);
        if (i == 12) value = 4;                   // version 4: random
        // Keeps two random bits under a fixed binary 10: 7 becomes 8 | 3 = 11, 'b'.
        if (i == 16) value = 8 | (value & 3);     // RFC 4122 variant
        id += hex[value];
    }
    return id;
}

std::string LoadOrCreateAdvertisingId(Preferences& preferences) {
    std::string id = preferences.GetString(PREF_KEY);
    if (LooksLikeUuid(id)) return id;
    id = NewRandomUuid();
    preferences.SetString(PREF_KEY, id);
    return id;
}

} // namespace engine
