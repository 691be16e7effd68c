#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

void TrailRenderer::Clear() { _points.clear(); }

void TrailRenderer::OnEnable() { _now = GetRuntime().GetTime().ScaledTime(); }

void TrailRenderer::LateUpdate() {
    _now = GetRuntime().GetTime().ScaledTime();
    std::erase_if(_points, [this](const Point& p) { return _now - p.time > _time; });
    if (!_emitting) return;
    const glm::vec3 position = GetTransform().Position();
    if (_points.empty() || glm::length(position - _points.back().position) >= _minVertexDistance) {
        _points.push_back({position, _now});
    } else {
        // The head follows the object between dropped points, so the ribbon never lags.
        if (_points.size() >= 2) _points.back().position = position;
    }
}

void TrailRenderer::BuildVertices(const glm::vec3& cameraPosition, std::vector<UiVertex>& out) const {
    if (_points.size() < 2) return;
    const glm::vec4 tint = _material ? _material->Color() : glm::vec4(1.0f);
    const std::size_t n = _points.size();
    std::vector<glm::vec3> left(n), right(n);
    std::vector<glm::vec4> colours(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = _points[i].position;
        const glm::vec3 prev = _points[i > 0 ? i - 1 : i].position;
        const glm::vec3 next = _points[i + 1 < n ? i + 1 : i].position;
        glm::vec3 tangent = next - prev;
        if (glm::length(tangent) < 1e-6f) tangent = glm::vec3(0, 1, 0);
        glm::vec3 side = glm::cross(glm::normalize(tangent), cameraPosition - p);
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : glm::vec3(1, 0, 0);
        // 0 at the newest point (the object), 1 at the oldest.
        const float age = _time > 0 ? static_cast<float>(std::clamp((_now - _points[i].time) / _time, 0.0, 1.0)) : 1.0f;
        const float width = _startWidth + (_endWidth - _startWidth) * age;
        left[i] = p - side * width * 0.5f;
        right[i] = p + side * width * 0.5f;
        colours[i] = (_startColour + (_endColour - _startColour) * age) * tint;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float u0 = static_cast<float>(i) / (n - 1), u1 = static_cast<float>(i + 1) / (n - 1);
        const UiVertex a{left[i], {u0, 0}, colours[i]}, b{right[i], {u0, 1}, colours[i]},
            c{right[i + 1], {u1, 1}, colours[i + 1]}, d{left[i + 1], {u1, 0}, colours[i + 1]};
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}

} // namespace engine
