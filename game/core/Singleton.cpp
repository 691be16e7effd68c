/*
 * Finds the current runtime's preference store, null when no runtime exists, and makes type names
 * readable for messages, falling back to the raw name.
 */
#include "game/core/Singleton.h"

namespace game {

engine::Preferences* CurrentPreferences() {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->GetService<engine::Preferences>() : nullptr;
}

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

} // namespace game
