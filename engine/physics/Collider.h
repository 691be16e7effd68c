#pragma once
// Base of the box and sphere colliders. A collider is part of the physics world while it is
// enabled on an object active in the hierarchy. With no Rigidbody on its object it is static
// but still follows its transform (position, rotation, scale) when code moves it; with one it
// is simulated or kinematic as the Rigidbody says. Tag and layer are the object's.
//
// Contacts are delivered after each physics step to every component of both objects (also
// to disabled ones, as the game's engine does). A trigger contact needs a Rigidbody
// (kinematic is enough) on at least one of the two objects; two static triggers never meet.
// A collider that is disabled, deactivated or destroyed leaves silently: no exit callbacks.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_internal {
struct ColliderProxy;
}

// Surface response of a collider; combined with the other side's by averaging.
struct PhysicsMaterial {
    float friction = 0.6f;   // Coulomb coefficient
    float bounciness = 0.0f; // restitution in [0, 1]
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    // Offset of the shape from the object's origin, in the object's local space.
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    PhysicsMaterial Material() const { return _material; }
    void SetMaterial(const PhysicsMaterial& material);

    // The Rigidbody on the same object, or nullptr.
    Rigidbody* AttachedRigidbody() const;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;
    // True while the collider takes part in the physics world (as of the last step).
    bool InWorld() const;

    void Awake() override;
    void OnDestroy() override;

protected:
    // The primitive in world units for the given lossy scale, without the center offset.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& lossyScale) const = 0;
    // Called by subclasses when their size changes; the world rebuilds the shape next step.
    void MarkShapeDirty();
    // Logs once per collider (name and what was wrong) and returns a usable value.
    float ClampExtent(float value, const char* what) const;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    void Unregister();

    std::unique_ptr<physics_internal::ColliderProxy> _proxy;
    PhysicsWorld* _world = nullptr;
    glm::vec3 _center{0.0f};
    PhysicsMaterial _material;
    bool _isTrigger = false;
    mutable bool _warnedBadSize = false;
};

} // namespace engine
