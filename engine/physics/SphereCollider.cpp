/*
 * Sizes a sphere from its local radius and the largest absolute scale axis, for world-space
 * queries and for the Bullet shape alike.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/GameObject.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
float LargestAxis(const glm::vec3& scale) {
    const glm::vec3 a = glm::abs(scale);
    return std::max({a.x, a.y, a.z});
}
} // namespace

void SphereCollider::SetRadius(float radius) {
    // Clamping before comparing means that repeating the same out-of-range value does not mark the
    // shape dirty again.
    const float clamped = ClampExtent(radius, "radius");
    if (clamped == _radius) return;
    _radius = clamped;
    MarkShapeDirty();
}

float SphereCollider::WorldRadius() const { return _radius * LargestAxis(GetTransform().LossyScale()); }

glm::vec3 SphereCollider::WorldCenter() const { return GetTransform().TransformPoint(Center()); }

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& lossyScale) const {
    // A radius of 0.5 under scale (1, -3, 2) gives 1.5.
    return std::make_unique<btSphereShape>(ClampExtent(_radius * LargestAxis(lossyScale), "scaled radius"));
}

} // namespace engine
