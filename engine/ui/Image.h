#pragma once
// A sprite of the atlas (or a plain colour) stretched over the object's rectangle: simple,
// nine-slice or filled. The sprite is looked up by name in the UI system's atlas when drawn,
// so images can be built before the atlas exists (and headless runs never build it).
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageGeometry.h"

#include <string>

namespace engine {

class Image : public Graphic {
public:
    // Empty name: untextured (a plain rectangle in Color()).
    const std::string& SpriteName() const { return m_sprite; }
    void SetSprite(std::string name) { m_sprite = std::move(name); }

    ImageType Type() const { return m_type; }
    void SetType(ImageType type) { m_type = type; }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    int FillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount); // clamped to [0, 1]
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool on) { m_fillClockwise = on; }
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool on) { m_preserveAspect = on; }
    // Nine-slice borders are sprite pixels times this, in canvas units.
    float PixelsPerUnitMultiplier() const { return m_pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float m) { m_pixelsPerUnitMultiplier = m > 0 ? m : 1.0f; }

    // Sizes the rectangle to the sprite's pixels (needs the atlas).
    void SetNativeSize();

    void Draw(UiDrawContext& context, const engine::Rect& rect) override;
    // The triangles Draw would emit, in the image's own space (tests, effects).
    void BuildGeometry(const Sprite* sprite, const engine::Rect& rect, std::vector<UiVertex>& out) const;

private:
    std::string m_sprite;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    int m_fillOrigin = 0;
    float m_fillAmount = 1.0f;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
    float m_pixelsPerUnitMultiplier = 1.0f;
    std::vector<UiVertex> _vertices; // reused each draw
};

} // namespace engine
