/*
 * Turns a screen size into one scale factor, either constant or computed from the reference
 * resolution, with a small positive floor.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/ui/RectLayout.h"

#include <algorithm>

namespace engine {

float CanvasScaler::ScaleFactorFor(glm::vec2 screenSize) const {
    // Survives only in ConstantPixelSize mode; each case below overwrites it.
    float scale = m_scaleFactor;
    if (m_scaleMode == CanvasScaleMode::ScaleWithScreenSize) {
        switch (m_screenMatchMode) {
        case ScreenMatchMode::Expand:
            scale = ExpandScale(screenSize, m_referenceResolution);
            break;
        case ScreenMatchMode::Shrink:
            scale = ShrinkScale(screenSize, m_referenceResolution);
            break;
        // Shares its label with default, so an unlisted mode value still gets a scale from the
        // screen.
        case ScreenMatchMode::MatchWidthOrHeight:
        default:
            scale = MatchWidthOrHeightScale(screenSize, m_referenceResolution, m_matchWidthOrHeight);
            break;
        }
    }
    // A zero or negative factor would collapse or mirror the whole screen.
    return std::max(scale, 1e-4f);
}

} // namespace engine
