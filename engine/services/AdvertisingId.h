#pragma once
// The desktop's stand-in for a device advertising identifier: a random UUID made on the
// first run and kept in the preference store, so it stays the same across runs.
#include <string>

namespace engine {

class Preferences;

// Reads the identifier, creating and saving a new one when none (or an unusable one) is stored.
std::string LoadOrCreateAdvertisingId(Preferences& preferences);

} // namespace engine
