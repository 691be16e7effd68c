/*
 * Turns a sprite into six world-space vertices, two triangles sharing the bl-tr diagonal, with the
 * object's matrix already applied.
 */
#include "engine/render/SpriteRenderer.h"

#include <glm/mat4x4.hpp>

#include "engine/core/Transform.h"

namespace engine {

void SpriteRenderer::BuildVertices(std::vector<UiVertex>& out) const {
    if (!_sprite || !_sprite->texture)
        return;
    // Half extents in local units: 200 pixels at 100 per unit give 1.0, which centres the quad on
    // the object's origin.
    const glm::vec2 half = glm::vec2(_sprite->pixelSize) / _pixelsPerUnit * 0.5f;
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    glm::vec2 uv[4];
    _sprite->Corners(uv);
    if (_flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    const UiVertex bl{at(-half.x, -half.y), uv[0], _colour}, br{at(half.x, -half.y), uv[1], _colour},
        tr{at(half.x, half.y), uv[2], _colour}, tl{at(-half.x, half.y), uv[3], _colour};
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

} // namespace engine
