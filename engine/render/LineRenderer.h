#pragma once
// A polyline drawn as a camera-facing strip (aim guides, debug lines): positions in world
// space (or local to the object with useWorldSpace off), width and colour blended from the
// first point to the last.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/UiBatch.h"

namespace engine {

class LineRenderer : public Component {
  public:
    void SetPositions(std::vector<glm::vec3> positions) { _positions = std::move(positions); }
    const std::vector<glm::vec3>& Positions() const { return _positions; }
    std::size_t PositionCount() const { return _positions.size(); }
    void SetWidth(float start, float end) {
        _startWidth = start;
        _endWidth = end;
    }
    void SetColors(const glm::vec4& start, const glm::vec4& end) {
        _startColour = start;
        _endColour = end;
    }
    bool UseWorldSpace() const { return _worldSpace; }
    void SetUseWorldSpace(bool world) { _worldSpace = world; }

    std::shared_ptr<Material> GetSharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    void BuildVertices(const glm::vec3& cameraPosition, std::vector<UiVertex>& out) const;

  private:
    std::vector<glm::vec3> _positions;
    float _startWidth = 0.05f;
    float _endWidth = 0.05f;
    glm::vec4 _startColour{1.0f};
    glm::vec4 _endColour{1.0f};
    bool _worldSpace = true;
    std::shared_ptr<Material> _material;
};

// Builds a camera-facing strip through points (shared by lines and trails).
// widths and colours have one entry per point.
void BuildStrip(const std::vector<glm::vec3>& points, const std::vector<float>& widths,
                const std::vector<glm::vec4>& colours, const glm::vec3& cameraPosition,
                std::vector<UiVertex>& out);

} // namespace engine
