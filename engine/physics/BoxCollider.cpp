#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

void BoxCollider::SetSize(const glm::vec3& size) {
    const glm::vec3 clamped{ClampExtent(size.x, "size.x"), ClampExtent(size.y, "size.y"), ClampExtent(size.z, "size.z")};
    if (clamped == _size) return;
    _size = clamped;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& lossyScale) const {
    const glm::vec3 full = glm::abs(_size * lossyScale);
    const btVector3 half(ClampExtent(full.x, "scaled size.x") * 0.5f, ClampExtent(full.y, "scaled size.y") * 0.5f,
                         ClampExtent(full.z, "scaled size.z") * 0.5f);
    auto box = std::make_unique<btBoxShape>(half);
    // Bullet's default 4 cm margin would swallow a small box (a meter band is a few cm).
    box->setMargin(std::min(0.04f, 0.2f * half[half.minAxis()]));
    return box;
}

} // namespace engine
