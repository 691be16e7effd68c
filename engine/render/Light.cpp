/*
 * Derives the light's world-space direction from its transform on every call, caching nothing.
 */
#include "engine/render/Light.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"

namespace engine {

glm::vec3 Light::Direction() const {
    return glm::normalize(GetTransform().Forward());
}

} // namespace engine
