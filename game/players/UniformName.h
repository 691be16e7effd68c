#pragma once
// The uniforms a figure can wear: one per league team identity, and the plain one.
#include <cstdint>

namespace engine {
class MeshRenderer;
}

namespace game {

enum class UniformName : int32_t {
    LA_Pumas = 0,
    BostonGreenbulls = 1,
    NY_Falcons = 2,
    IllinoisWolves = 3,
    BayRidgeBeasts = 4,
    WisconsinVipers = 5,
    StateEmperors = 6,
    NestGiants = 7,
    NoTeam = 8,
};

// One uniformed body of a character; hiding it hides its object (and the parts under it).
struct UniformData {
    UniformName uniformName = UniformName::NoTeam;
    engine::MeshRenderer* meshRenderer = nullptr;
};

} // namespace game
