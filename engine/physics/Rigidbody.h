#pragma once
// Makes the colliders of its object move under physics (simulated) or under code
// (kinematic). The body's pose is the object's transform: after each step a simulated body
// writes its pose back, and code that moves the transform moves the body (velocity kept).
//
// Switching to simulated keeps the pose and starts from rest (velocity and angular velocity
// zero), so a ball handed over mid-flight neither jumps nor keeps a scripted speed.
// One collider carries the body: the first enabled solid one on the object (else the first
// trigger); any further colliders on the object ride along as kinematic shapes.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

class btRigidBody;

namespace engine {

class Collider;

enum class ForceMode : int {
    Force = 0,          // newtons, applied over the next step
    Acceleration = 1,   // m/s², ignores mass
    Impulse = 2,        // newton-seconds, at once
    VelocityChange = 3, // m/s, at once, ignores mass
};

class Rigidbody : public Component {
public:
    float Mass() const { return _mass; }
    void SetMass(float mass); // kilograms; non-positive values are logged and clamped
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool isKinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    // Linear and angular drag in 1/s (velocity falls by about e^-drag per second).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const; // radians per second, world axes
    void SetAngularVelocity(const glm::vec3& velocity);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    // True while the body takes part in the world (as of the last step).
    bool InWorld() const { return Body() != nullptr; }

private:
    friend class PhysicsWorld;

    btRigidBody* Body() const; // the carrying collider's body, when in the world

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _isKinematic = false;
    bool _useGravity = true;
    bool _settingsDirty = true;
    glm::vec3 _velocity{0.0f}; // used while the body is not in the world
    glm::vec3 _angularVelocity{0.0f};
};

} // namespace engine
