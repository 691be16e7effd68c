#include "game/shooting/SizeDeltaToColliderMatcher.h"

#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace game {

namespace {
// Below this the box is kept at the physics minimum; a band that thin catches nothing.
constexpr float MIN_BAND = 1e-4f;
} // namespace

void SizeDeltaToColliderMatcher::Match() {
    if (!ColliderToExtend || !ReferenceRect) return;
    const glm::vec2 size = ReferenceRect->SizeDelta();
    const glm::vec2 pivot = ReferenceRect->Pivot();
    glm::vec3 box = ColliderToExtend->Size();
    box.y = std::max(MIN_BAND, size.y);
    ColliderToExtend->SetSize(box);
    // The object's origin is the pivot; the box sits on the rectangle's centre.
    glm::vec3 center = ColliderToExtend->Center();
    center.y = (0.5f - pivot.y) * size.y;
    ColliderToExtend->SetCenter(center);
}

} // namespace game
