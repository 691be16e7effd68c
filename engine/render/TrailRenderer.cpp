/*
 * Records where an object has been and turns the record into a ribbon. LateUpdate() drops expired
 * points and then adds or moves the head; BuildVertices() ages the remaining points against _now,
 * the time of the last update, and passes them to BuildStrip().
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

namespace engine {

void TrailRenderer::Clear() {
    _points.clear();
}

// Points survive a disabled spell, so the clock is refreshed for a draw that comes before the next
// LateUpdate().
void TrailRenderer::OnEnable() {
    _now = GetRuntime().GetTime().ScaledTime();
}

void TrailRenderer::LateUpdate() {
    _now = GetRuntime().GetTime().ScaledTime();
    std::erase_if(_points, [this](const Point& p) { return _now - p.time > _time; });
    if (!_emitting)
        return;
    const glm::vec3 position = GetTransform().Position();
    if (_points.empty() || glm::length(position - _points.back().position) >= _minVertexDistance) {
        _points.push_back({position, _now});
    } else {
        // The head follows the object between dropped points, so the ribbon never lags.
        if (_points.size() >= 2)
            _points.back().position = position;
    }
}

void TrailRenderer::BuildVertices(const glm::vec3& cameraPosition, std::vector<UiVertex>& out) const {
    if (_points.size() < 2)
        return;
    const glm::vec4 tint = _material ? _material->Color() : glm::vec4(1.0f);
    const std::size_t n = _points.size();
    std::vector<glm::vec3> points(n);
    std::vector<float> widths(n);
    std::vector<glm::vec4> colours(n);
    for (std::size_t i = 0; i < n; ++i) {
        points[i] = _points[i].position;
        // 0 at the newest point (the object), 1 at the oldest.
        const float age =
            _time > 0 ? static_cast<float>(std::clamp((_now - _points[i].time) / _time, 0.0, 1.0)) : 1.0f;
        // With _time 0.5, a point 0.2 seconds old has age 0.4, so widths 0.1 to 0 give 0.06. A
        // _time of zero or less counts as fully aged, which avoids the division.
        widths[i] = _startWidth + (_endWidth - _startWidth) * age;
        colours[i] = (_startColour + (_endColour - _startColour) * age) * tint;
    }
    BuildStrip(points, widths, colours, cameraPosition, out);
}

} // namespace engine
