#pragma once
// Which GL context is current, as far as the engine knows. GL objects remember the context
// they were made in and are only deleted while it is still current: deleting after the
// context went away would call into a dead driver (the objects died with the context anyway).
#include <cstdint>

namespace engine {

class GlContext {
  public:
    // Call right after creating a context and making it current; returns its id (never 0).
    static std::uint64_t OnCreated();
    // Call just before destroying the context with that id.
    static void OnDestroyed(std::uint64_t id);
    // 0 when no context is current.
    static std::uint64_t CurrentId();
    static bool Available() { return CurrentId() != 0; }
};

} // namespace engine
