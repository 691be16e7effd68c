/*
 * Gathers the image's settings, colour and sprite into one input for the geometry builder, then
 * sends the resulting triangles through the draw context. The sprite is looked up by name in the
 * UI system's atlas at each use.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

void Image::SetFillAmount(float amount) { m_fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    if (m_sprite.empty()) return;
    auto* system = GetRuntime().GetSystem<UiSystem>();
    if (!system) return;
    const Sprite& sprite = system->Atlas().Get(m_sprite);
    // A sprite 200 pixels wide with a multiplier of 2 gets a size delta of 100.
    Rect().SetSizeDelta(glm::vec2(sprite.pixelSize) / m_pixelsPerUnitMultiplier);
}

void Image::BuildGeometry(const Sprite* sprite, const engine::Rect& rect, std::vector<UiVertex>& out) const {
    ImageGeometryInput in;
    in.rect = rect;
    in.pivot = Rect().Pivot();
    in.sprite = sprite;
    in.colour = DrawColor();
    in.type = m_type;
    in.fillMethod = m_fillMethod;
    in.fillOrigin = m_fillOrigin;
    in.fillAmount = m_fillAmount;
    in.fillClockwise = m_fillClockwise;
    in.preserveAspect = m_preserveAspect;
    in.pixelsPerUnit = 1.0f / m_pixelsPerUnitMultiplier;
    BuildImageGeometry(in, out);
}

void Image::Draw(UiDrawContext& context, const engine::Rect& rect) {
    // DrawColor includes the state tint, so a tint with zero alpha also skips the drawing.
    if (DrawColor().a <= 0.0f) return; // invisible touch catchers cost nothing to draw
    // An empty name gives a null sprite and a null texture, yet geometry is still built.
    const Sprite* sprite = m_sprite.empty() ? nullptr : &context.System().Atlas().Get(m_sprite);
    _vertices.clear();
    BuildGeometry(sprite, rect, _vertices);
    context.AddTriangles(_vertices, sprite ? sprite->texture : nullptr);
}

} // namespace engine
