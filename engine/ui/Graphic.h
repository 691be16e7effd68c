#pragma once
// Base of everything a canvas draws (images, text elements). A graphic fills its object's
// rectangle; the UI system hands it a draw context that maps its own space to the canvas's
// and carries the combined canvas-group alpha.
#include "engine/core/Component.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/RectLayout.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <span>
#include <vector>

namespace engine {

class RectTransform;
class UiSystem;

class UiDrawContext {
public:
    UiDrawContext(UiBatch& batch, const glm::mat4& toCanvas, float alpha, UiSystem& system, float pixelScale = 1.0f)
        : _batch(batch), _toCanvas(toCanvas), _alpha(alpha), _system(system), _pixelScale(pixelScale) {}
    // Vertices in the graphic's own space; moved to canvas space and faded by the groups.
    void AddTriangles(std::span<UiVertex> vertices, const Texture* texture);
    float Alpha() const { return _alpha; }
    UiSystem& System() const { return _system; }
    // Screen pixels per unit of the graphic's space (text rasterises at this density).
    float PixelScale() const { return _pixelScale; }

private:
    UiBatch& _batch;
    glm::mat4 _toCanvas;
    float _alpha;
    UiSystem& _system;
    float _pixelScale;
    std::vector<UiVertex> _scratch;
};

class Graphic : public Component {
public:
    glm::vec4 Color() const { return m_color; }
    void SetColor(const glm::vec4& colour) { m_color = colour; }
    float Alpha() const { return m_color.a; }
    void SetAlpha(float alpha) { m_color.a = alpha; }

    // Whether raycasts (touches) see this graphic.
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }

    // A multiplier a button applies for its state (pressed, not interactable), kept apart
    // from Color() so the game's own colour changes and tweens are not overwritten.
    glm::vec4 StateTint() const { return _stateTint; }
    void SetStateTint(const glm::vec4& tint) { _stateTint = tint; }
    glm::vec4 DrawColor() const { return m_color * _stateTint; }

    RectTransform& Rect() const;

    // Emits this graphic's triangles for its rectangle (in its own space). Raycasts test the
    // whole rectangle, as the game's engine does for images with fill.
    virtual void Draw(UiDrawContext& context, const engine::Rect& rect) = 0;

protected:
    glm::vec4 m_color{1.0f};
    bool m_raycastTarget = true;
    glm::vec4 _stateTint{1.0f};
};

} // namespace engine
