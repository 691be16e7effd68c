#pragma once
// The root of a user interface tree. A screen-space overlay canvas covers the window: the
// UI system sizes its rectangle to the screen divided by the scale factor (CanvasScaler)
// and draws it over the 3D scene in sort order. A world-space canvas is placed in the scene
// by its Transform (the shoot meter and stamina bar stand beside the player) and drawn with
// the scene's camera, depth-tested against the court.
//
// Disabling the component hides the canvas and takes it out of raycasts, without touching
// its objects (what the game's screens do to show and hide themselves).
#include "engine/core/Component.h"

namespace engine {

enum class CanvasRenderMode : int {
    ScreenSpaceOverlay = 0,
    WorldSpace = 2,
};

class Canvas : public Component {
public:
    CanvasRenderMode RenderMode() const { return m_renderMode; }
    void SetRenderMode(CanvasRenderMode mode) { m_renderMode = mode; }
    // Overlay canvases draw in ascending order; raycasts see the highest first.
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }
    // Raycasts skip a canvas with this off (a decorative canvas that must not eat touches).
    bool Raycastable() const { return m_raycastable; }
    void SetRaycastable(bool on) { m_raycastable = on; }

    // Canvas units per screen pixel inverse: screen pixels = canvas units * ScaleFactor().
    // Set by the UI system's layout (1 for world-space canvases).
    float ScaleFactor() const { return _scaleFactor; }

    // True for the topmost Canvas of a tree (nested canvases draw with their root).
    bool IsRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class UiSystem;
    CanvasRenderMode m_renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int m_sortOrder = 0;
    bool m_raycastable = true;
    float _scaleFactor = 1.0f;
    long long _registrationOrder = 0;
};

} // namespace engine
