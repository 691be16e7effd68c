#pragma once
// An atlas sprite on a quad in the 3D scene (a logo on the floor, a decal), facing the
// object's -Z like the built-in quad. Size is the sprite's pixel size / pixelsPerUnit, scaled
// by the transform; drawn alpha-blended with the effects, after opaque meshes.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/UiBatch.h"

namespace engine {

class SpriteRenderer : public Component {
  public:
    // The sprite must outlive the renderer (atlas sprites live as long as their atlas).
    const Sprite* GetSprite() const { return _sprite; }
    void SetSprite(const Sprite* sprite) { _sprite = sprite; }
    glm::vec4 Color() const { return _colour; }
    void SetColor(const glm::vec4& colour) { _colour = colour; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    void SetPixelsPerUnit(float ppu) { _pixelsPerUnit = ppu > 0 ? ppu : 100.0f; }
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }

    // World-space quad, appended to out (nothing without a sprite).
    void BuildVertices(std::vector<UiVertex>& out) const;

  private:
    const Sprite* _sprite = nullptr;
    glm::vec4 _colour{1.0f};
    float _pixelsPerUnit = 100.0f;
    bool _flipX = false;
};

} // namespace engine
