/*
 * Turns a list of points into a triangle-list ribbon that faces the camera. BuildVertices resolves
 * the component's settings into per-point positions, widths and colours, then hands them to
 * BuildStrip, which widens each point sideways and joins neighbours with quads. The result depends
 * on the camera position, so it has to be rebuilt when the camera moves.
 */
#include "engine/render/LineRenderer.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Transform.h"

namespace engine {

void BuildStrip(const std::vector<glm::vec3>& points, const std::vector<float>& widths,
                const std::vector<glm::vec4>& colours, const glm::vec3& cameraPosition,
                std::vector<UiVertex>& out) {
    const std::size_t n = points.size();
    // Fewer than two points, or a short width or colour list, adds nothing to out.
    if (n < 2 || widths.size() < n || colours.size() < n)
        return;
    std::vector<glm::vec3> left(n), right(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = points[i];
        // Inner points use the chord between both neighbours, end points their single segment:
        // with three points, i = 1 gives points[2] - points[0].
        glm::vec3 tangent = points[i + 1 < n ? i + 1 : i] - points[i > 0 ? i - 1 : i];
        if (glm::length(tangent) < 1e-6f)
            tangent = glm::vec3(0, 1, 0);
        // Sideways, across the view: the ribbon always shows its face to the camera.
        glm::vec3 side = glm::cross(glm::normalize(tangent), cameraPosition - p);
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : glm::vec3(1, 0, 0);
        left[i] = p - side * widths[i] * 0.5f;
        right[i] = p + side * widths[i] * 0.5f;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // u runs 0 to 1 by point index, not distance.
        const float u0 = static_cast<float>(i) / (n - 1), u1 = static_cast<float>(i + 1) / (n - 1);
        const UiVertex a{left[i], {u0, 0}, colours[i]}, b{right[i], {u0, 1}, colours[i]},
            c{right[i + 1], {u1, 1}, colours[i + 1]}, d{left[i + 1], {u1, 0}, colours[i + 1]};
        // Appended, so several strips can share one out vector.
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}

void LineRenderer::BuildVertices(const glm::vec3& cameraPosition, std::vector<UiVertex>& out) const {
    const std::size_t n = _positions.size();
    if (n < 2)
        return;
    // White leaves the line's colours unchanged when there is no material.
    const glm::vec4 tint = _material ? _material->Color() : glm::vec4(1.0f);
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    std::vector<glm::vec3> points(n);
    std::vector<float> widths(n);
    std::vector<glm::vec4> colours(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / (n - 1);
        points[i] = _worldSpace ? _positions[i] : glm::vec3(m * glm::vec4(_positions[i], 1.0f));
        widths[i] = _startWidth + (_endWidth - _startWidth) * t;
        colours[i] = (_startColour + (_endColour - _startColour) * t) * tint;
    }
    BuildStrip(points, widths, colours, cameraPosition, out);
}

} // namespace engine
