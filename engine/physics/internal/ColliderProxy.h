#pragma once
// The Bullet side of one collider: its shape, its collision object and what the world last
// synchronised into them. Owned by the Collider; only PhysicsWorld changes it.
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

namespace physics_internal {

// How the collision object is simulated this step.
enum class BodyMode : int {
    Static = 0,    // no Rigidbody on the object: follows its transform when code moves it
    Kinematic = 1, // the object's kinematic Rigidbody, or a collider riding along a Rigidbody
    Dynamic = 2,   // the collider that carries the object's simulated Rigidbody
};

struct ColliderProxy {
    Collider* owner = nullptr;
    uint32_t id = 0; // never reused, so pair keys cannot alias a freed collider

    std::unique_ptr<btCollisionShape> shape;   // the primitive, already scaled
    std::unique_ptr<btCompoundShape> compound; // wraps shape when the center is offset
    std::unique_ptr<btRigidBody> body;

    bool inWorld = false;
    bool shapeDirty = true;
    BodyMode mode = BodyMode::Static;
    bool trigger = false;
    bool hasRigidbody = false; // a Rigidbody on the object (counts for trigger contacts)
    bool carriesBody = false;  // this collider carries the object's Rigidbody
    const void* object = nullptr; // the owning GameObject, for the pair filter
    int layer = 0;
    uint64_t filterVersion = 0; // layer matrix version the pairs were made under

    // The transform as last synchronised (in or out), to tell code moves from physics moves.
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    bool poseKnown = false;

    glm::vec3 preStepVelocity{0.0f}; // for the relative velocity of a new contact

    // The object's Rigidbody and colliders (this one among them), looked up again only when
    // its component list changes.
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> siblings;
    unsigned componentsVersion = 0;
    bool rigidbodyKnown = false;

    btCollisionShape* RootShape() const {
        return compound ? static_cast<btCollisionShape*>(compound.get()) : shape.get();
    }
};

} // namespace physics_internal
} // namespace engine
