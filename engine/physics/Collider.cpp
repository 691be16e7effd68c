/*
 * Holds a collider's settings and enrols it with the PhysicsWorld, leaving the Bullet body to the
 * world. Setters store a value and at most raise the proxy's dirty flag; the world reads both at
 * its next sync, so a change takes effect with the next step. Awake registers; OnDestroy and the
 * destructor both unregister, and the second call does nothing because the world pointer is
 * already null.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/ColliderProxy.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {
// Smallest edge or radius a shape gets, in metres; below it Bullet's margins break down.
constexpr float MIN_EXTENT = 1e-4f;
} // namespace

Collider::Collider() : _proxy(std::make_unique<physics_internal::ColliderProxy>()) { _proxy->owner = this; }

Collider::~Collider() { Unregister(); }

void Collider::Awake() {
    if (_world) return;
    // A world added later adopts this collider at its first step.
    if (auto* world = GetRuntime().GetSystem<PhysicsWorld>()) world->Register(*this);
}

void Collider::OnDestroy() { Unregister(); }

void Collider::Unregister() {
    if (_world) _world->Unregister(*this);
    _world = nullptr;
}

// Needs no dirty flag: the world's sync compares this with the proxy's copy and re-adds the body
// when they differ.
void Collider::SetIsTrigger(bool isTrigger) { _isTrigger = isTrigger; }

void Collider::SetCenter(const glm::vec3& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        Log::Warning("collider on '" + GetGameObject().Name() + "': non-finite center ignored");
        return;
    }
    if (center == _center) return;
    _center = center;
    MarkShapeDirty();
}

// Friction and bounciness reach Bullet only when the body is re-added, and the dirty flag is what
// triggers that. Friction has no upper limit.
void Collider::SetMaterial(const PhysicsMaterial& material) {
    _material.friction = std::isfinite(material.friction) ? std::max(0.0f, material.friction) : 0.6f;
    _material.bounciness = std::isfinite(material.bounciness) ? std::clamp(material.bounciness, 0.0f, 1.0f) : 0.0f;
    MarkShapeDirty();
}

Rigidbody* Collider::AttachedRigidbody() const { return GetGameObject().GetComponent<Rigidbody>(); }

const std::string& Collider::Tag() const { return GetGameObject().Tag(); }

bool Collider::CompareTag(std::string_view tag) const { return GetGameObject().CompareTag(tag); }

bool Collider::InWorld() const { return _proxy->inWorld; }

void Collider::MarkShapeDirty() { _proxy->shapeDirty = true; }

// Negative sizes are not mirrored: -2 gives 0.0001, as do zero and NaN. One flag covers a
// collider's sizes together, so later bad values are clamped without a log line.
float Collider::ClampExtent(float value, const char* what) const {
    if (std::isfinite(value) && value >= MIN_EXTENT) return value;
    if (!_warnedBadSize) {
        _warnedBadSize = true;
        Log::Warning("collider on '" + GetGameObject().Name() + "': " + what + " " + std::to_string(value) +
                     " is not a positive size; clamped to " + std::to_string(MIN_EXTENT));
    }
    return MIN_EXTENT;
}

} // namespace engine
