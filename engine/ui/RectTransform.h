#pragma once
// The rectangle of a user-interface object: anchors and pivot against the parent's rectangle,
// size beyond the anchors (sizeDelta) and the pivot's offset from the anchors
// (anchoredPosition). Scale, rotation and depth stay on the GameObject's Transform.
//
// How layout resolves. The RectTransform owns the x and y of its Transform's local position:
// every setter writes it at once from the parent's current rectangle, and the UI system
// re-applies the rectangles of what changed since its last layout (and of everything under it),
// parents first, before it dispatches input, raycasts and draws, so a parent that grew moves
// its anchored children in the same frame.
// Rect() is computed on demand from the parents' sizes, so it is right even mid-frame.
// Code that moves the Transform directly (a move tween, SetLocalPosition) is respected: the
// next application sees the Transform moved since it last wrote it and folds the change into
// anchoredPosition, as setting the local position of a rectangle does in the game's engine.
#include "engine/core/Component.h"
#include "engine/ui/RectLayout.h"

#include <array>

namespace engine {

class GameObject;

class RectTransform : public Component {
public:
    // The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& object);

    glm::vec2 AnchorMin() const { return _a.anchorMin; }
    glm::vec2 AnchorMax() const { return _a.anchorMax; }
    glm::vec2 Pivot() const { return _a.pivot; }
    glm::vec2 SizeDelta() const { return _a.sizeDelta; }
    glm::vec2 AnchoredPosition() const;
    const RectAnchors& Anchors() const { return _a; }

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetAnchors(const RectAnchors& anchors);
    // Sets the pivot and moves anchoredPosition so the rectangle stays where it is on screen.
    void SetPivotKeepingPosition(glm::vec2 pivot);

    glm::vec2 OffsetMin() const { return engine::OffsetMin(_a); }
    glm::vec2 OffsetMax() const { return engine::OffsetMax(_a); }
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);

    // Stretch to fill the parent, with insets (left, bottom, right, top).
    void Stretch(glm::vec4 insets = glm::vec4(0.0f));

    // Local position of the pivot in the parent's space; sets anchoredPosition to match.
    glm::vec2 LocalPosition() const;
    void SetLocalPosition(glm::vec2 p);

    // In the object's own space (origin at the pivot), from the parents' current sizes.
    Rect GetRect() const;
    glm::vec2 Size() const { return GetRect().size; }
    // Bottom-left, top-left, top-right, bottom-right in world space (pixels for an overlay
    // canvas, scene units for a world-space canvas).
    std::array<glm::vec3, 4> WorldCorners() const;

    // The parent's RectTransform, or nullptr at a canvas root.
    RectTransform* ParentRect() const;

    // Writes the Transform's local x and y from the anchors (see the file comment).
    void Apply();
    // The same with the parent's rectangle already known (the UI system's top-down pass);
    // returns this rectangle.
    Rect ApplyIn(const Rect& parentRect);

    void Awake() override;

    // An overlay canvas's root: the UI system sizes it and places its Transform itself, so
    // layout computes its rectangle but never writes its position.
    void SetPositionDriven(bool driven) { _positionDriven = driven; }

private:
    // The parent's RectTransform, looked up again when the parent or its components change.
    mutable std::weak_ptr<GameObject> _parentSeen;
    mutable const GameObject* _parentSeenRaw = nullptr;
    mutable unsigned _parentComponentsVersion = 0;
    mutable RectTransform* _parentRect = nullptr;
    RectAnchors _a;
    glm::vec2 _written{0.0f};          // local x, y last written to the Transform
    glm::vec2 _writtenReference{0.0f}; // the anchor reference used for that write
    bool _hasWritten = false;
    bool _positionDriven = false;

    void SyncFromTransform();
};

} // namespace engine
