#pragma once
// The desktop's stand-in for a device advertising identifier: a random UUID made on the
// first run and kept in the preference store, so it stays the same across runs.
#include <string>

namespace engine {

class Preferences;

// A version-4 UUID from the OS's random source: 36 lower-case hexadecimal characters and dashes.
std::string NewRandomUuid();
bool LooksLikeUuid(const std::string& text);

// Reads the identifier, creating and saving a new one when none (or an unusable one) is stored.
std::string LoadOrCreateAdvertisingId(Preferences& preferences);

} // namespace engine
