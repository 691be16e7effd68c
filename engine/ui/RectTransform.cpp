/*
 * Keeps a Transform's local x and y in step with anchor data while accepting moves made directly
 * on the Transform. Each application records the position it wrote and the anchor reference it
 * used; a later difference is read as an outside move and folded into anchoredPosition. Setters
 * fold such a move in first, change the anchors, then call Apply, which solves against the
 * parent's current rectangle. Sizes are not stored but resolved up the parent chain on demand.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace engine {

RectTransform& RectTransform::Of(GameObject& object) {
    if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
    return *object.AddComponent<RectTransform>();
}

void RectTransform::Awake() { Apply(); }

RectTransform* RectTransform::ParentRect() const {
    GameObject* parent = GetGameObject().Parent();
    if (!parent) return nullptr;
    // The raw pointer makes the usual check cheap, and the expired handle catches a new object
    // reusing the old address. The version check refetches the component pointer after the
    // parent's components change.
    if (parent != _parentSeenRaw || _parentSeen.expired() ||
        parent->ComponentsVersion() != _parentComponentsVersion) {
        _parentSeen = parent->Handle();
        _parentSeenRaw = parent;
        _parentComponentsVersion = parent->ComponentsVersion();
        _parentRect = parent->GetComponent<RectTransform>();
    }
    return _parentRect;
}

Rect RectTransform::GetRect() const {
    const RectTransform* parent = ParentRect();
    // Without a parent rectangle the span is zero, so the size is just sizeDelta.
    const Rect parentRect = parent ? parent->GetRect() : Rect{};
    return SolveRect(parentRect, _a).rect;
}

glm::vec2 RectTransform::AnchoredPosition() const {
    if (!_hasWritten) return _a.anchoredPosition;
    const glm::vec3 local = GetTransform().LocalPosition();
    // Reports a pending outside move without storing it, so reads are right before the next
    // application.
    return _a.anchoredPosition + (glm::vec2(local) - _written);
}

void RectTransform::SyncFromTransform() {
    if (!_hasWritten) return;
    const glm::vec2 local = glm::vec2(GetTransform().LocalPosition());
    // The comparison is exact because _written holds the very value last applied. The old
    // reference is subtracted, not a fresh one, since the parent may have resized since that
    // write: reference 40 and a move to 65 give anchoredPosition 25.
    if (local != _written) {
        _a.anchoredPosition = local - _writtenReference;
        _written = local;
    }
}

void RectTransform::Apply() {
    NoteSceneChange(); // every setter comes here; a size alone moves no Transform
    const RectTransform* parent = ParentRect();
    ApplyIn(parent ? parent->GetRect() : Rect{});
}

Rect RectTransform::ApplyIn(const Rect& parentRect) {
    // Returns before the sync as well, so a driven root's placement is not folded into its
    // anchors.
    if (_positionDriven) return SolveRect(parentRect, _a).rect;
    SyncFromTransform();
    const RectSolution s = SolveRect(parentRect, _a);
    Transform& t = GetTransform();
    const glm::vec3 local = t.LocalPosition();
    // Skips the write when nothing moved; depth is carried over because layout does not own z.
    if (!_hasWritten || glm::vec2(local) != s.localPosition) {
        t.SetLocalPosition({s.localPosition.x, s.localPosition.y, local.z});
    }
    // These must be recorded together even when the write was skipped, because the next sync
    // measures against both.
    _written = s.localPosition;
    _writtenReference = s.anchorReference;
    _hasWritten = true;
    return s.rect;
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    SyncFromTransform();
    _a.anchorMin = v;
    Apply();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    SyncFromTransform();
    _a.anchorMax = v;
    Apply();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    SyncFromTransform();
    _a.anchorMin = min;
    _a.anchorMax = max;
    Apply();
}

void RectTransform::SetAnchors(const RectAnchors& anchors) {
    SyncFromTransform();
    _a = anchors;
    Apply();
}

void RectTransform::SetPivot(glm::vec2 v) {
    SyncFromTransform();
    _a.pivot = v;
    Apply();
}

void RectTransform::SetPivotKeepingPosition(glm::vec2 pivot) {
    SyncFromTransform();
    // The size is read before the pivot changes, and scaled because it is in the object's own
    // units while anchoredPosition is in the parent's.
    const glm::vec2 size = GetRect().size;
    const glm::vec2 scale = glm::vec2(GetTransform().LocalScale());
    _a.anchoredPosition += (pivot - _a.pivot) * size * scale;
    _a.pivot = pivot;
    Apply();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    SyncFromTransform();
    _a.sizeDelta = v;
    Apply();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    // Absorbing the pending move first matters here: otherwise the sync inside Apply would find
    // the Transform moved and overwrite the new value with the old move.
    SyncFromTransform();
    _a.anchoredPosition = v;
    Apply();
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    SyncFromTransform();
    engine::SetOffsetMin(_a, v);
    Apply();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    SyncFromTransform();
    engine::SetOffsetMax(_a, v);
    Apply();
}

void RectTransform::Stretch(glm::vec4 insets) {
    SyncFromTransform();
    _a.anchorMin = glm::vec2(0.0f);
    _a.anchorMax = glm::vec2(1.0f);
    // Right and top insets are negated because those offsets point outwards. Insets of 10 left and
    // 20 right at pivot 0.5 end as sizeDelta.x = -30 and anchoredPosition.x = -5.
    engine::SetOffsetMin(_a, {insets.x, insets.y});
    engine::SetOffsetMax(_a, {-insets.z, -insets.w});
    Apply();
}

glm::vec2 RectTransform::LocalPosition() const { return glm::vec2(GetTransform().LocalPosition()); }

void RectTransform::SetLocalPosition(glm::vec2 p) {
    SyncFromTransform();
    const glm::vec3 local = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({p.x, p.y, local.z});
    // After an earlier write, Apply sees this as an outside move and converts it into
    // anchoredPosition against the last reference.
    Apply();
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    const Rect r = GetRect();
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.min.x, r.min.y), at(r.min.x, r.Max().y), at(r.Max().x, r.Max().y), at(r.Max().x, r.min.y)};
}

} // namespace engine
