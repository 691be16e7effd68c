#pragma once
// A ribbon behind a moving object: points are dropped as the object moves (at least
// minVertexDistance apart) and fade out after `time` seconds; drawn as a camera-facing strip
// whose width and colour blend from the newest point (start) to the oldest (end).
// Disabling the component (or its object) hides the trail; Clear() forgets every point, so
// a pooled ball reused elsewhere does not draw a streak across the court.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/UiBatch.h"

namespace engine {

class TrailRenderer : public Component {
  public:
    float Time() const { return _time; }
    void SetTime(float seconds) { _time = seconds; }
    float StartWidth() const { return _startWidth; }
    float EndWidth() const { return _endWidth; }
    void SetWidth(float start, float end) {
        _startWidth = start;
        _endWidth = end;
    }
    glm::vec4 StartColor() const { return _startColour; }
    glm::vec4 EndColor() const { return _endColour; }
    void SetColors(const glm::vec4& start, const glm::vec4& end) {
        _startColour = start;
        _endColour = end;
    }
    float MinVertexDistance() const { return _minVertexDistance; }
    void SetMinVertexDistance(float distance) { _minVertexDistance = distance; }
    // While false, no new points are added (old ones still fade).
    bool Emitting() const { return _emitting; }
    void SetEmitting(bool emitting) { _emitting = emitting; }

    void Clear();
    std::size_t PositionCount() const { return _points.size(); }
    glm::vec3 GetPosition(std::size_t index) const { return _points.at(index).position; } // oldest first

    std::shared_ptr<Material> GetSharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    // The strip, as triangles in world space, facing cameraPosition.
    void BuildVertices(const glm::vec3& cameraPosition, std::vector<UiVertex>& out) const;

    void OnEnable() override;
    void LateUpdate() override;

  private:
    struct Point {
        glm::vec3 position;
        double time; // scaled time it was added
    };
    std::vector<Point> _points;
    float _time = 0.5f;
    float _startWidth = 0.1f;
    float _endWidth = 0.0f;
    glm::vec4 _startColour{1.0f};
    glm::vec4 _endColour{1.0f, 1.0f, 1.0f, 0.0f};
    float _minVertexDistance = 0.05f;
    bool _emitting = true;
    double _now = 0.0;
    std::shared_ptr<Material> _material;
};

} // namespace engine
