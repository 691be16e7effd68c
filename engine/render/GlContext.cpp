#include "engine/render/GlContext.h"

namespace engine {
namespace {
// The engine draws from the main thread only; a plain counter is enough.
std::uint64_t g_current = 0;
std::uint64_t g_next = 1;
} // namespace

std::uint64_t GlContext::OnCreated() {
    g_current = g_next++;
    return g_current;
}

void GlContext::OnDestroyed(std::uint64_t id) {
    if (g_current == id)
        g_current = 0;
}

std::uint64_t GlContext::CurrentId() {
    return g_current;
}

} // namespace engine
