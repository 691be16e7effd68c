#pragma once
// Scale factor of an overlay canvas: constant, or from a reference resolution (a portrait
// phone layout of 1080 x 1920) matched by width, height or a log-space blend of both.
#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace engine {

enum class CanvasScaleMode : int {
    ConstantPixelSize = 0,
    ScaleWithScreenSize = 1,
};

enum class ScreenMatchMode : int {
    MatchWidthOrHeight = 0,
    Expand = 1, // the whole reference area stays visible
    Shrink = 2, // the reference area covers the screen
};

class CanvasScaler : public Component {
public:
    CanvasScaleMode m_scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    glm::vec2 m_referenceResolution{1080.0f, 1920.0f};
    float m_matchWidthOrHeight = 0.0f; // 0 width, 1 height
    float m_scaleFactor = 1.0f;        // ConstantPixelSize only

    float ScaleFactorFor(glm::vec2 screenSize) const;
};

} // namespace engine
