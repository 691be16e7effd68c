/*
 * Settings changed here only land in fields and raise _settingsDirty, while velocities, forces and
 * torques go straight to the live Bullet body when there is one. That body belongs to a collider's
 * proxy, so the methods look it up through Body() on each call. With no body in the world, forces
 * and torques are dropped, and velocities are kept in _velocity and _angularVelocity, which the
 * getters then return.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ColliderProxy.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

namespace engine {
using physics_internal::Finite;
using physics_internal::ToBt;
using physics_internal::ToGlm;

namespace {
constexpr float MIN_MASS = 1e-7f; // as the game's engine clamps
} // namespace

// Returns null until a collider that carries the body has been put in the world. The pointer is
// owned by that collider's proxy, so fetch it again instead of storing it.
btRigidBody* Rigidbody::Body() const {
    if (IsDestroyed()) return nullptr;
    for (Collider* c : GetGameObject().GetComponents<Collider>()) {
        const auto& p = *c->_proxy;
        if (p.carriesBody && p.inWorld && p.body) return p.body.get();
    }
    return nullptr;
}

void Rigidbody::SetMass(float mass) {
    // The finite test comes first because NaN compares false with MIN_MASS and would otherwise get
    // through.
    if (!std::isfinite(mass) || mass < MIN_MASS) {
        Log::Warning("rigidbody on '" + GetGameObject().Name() + "': mass " + std::to_string(mass) +
                     " is not positive; clamped to 1e-7");
        mass = MIN_MASS;
    }
    _mass = mass;
    _settingsDirty = true;
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    if (_isKinematic == isKinematic) return;
    _isKinematic = isKinematic;
    _settingsDirty = true;
    // Handed to the simulation from rest; the world applies the mode before the next step.
    _velocity = glm::vec3(0.0f);
    _angularVelocity = glm::vec3(0.0f);
    if (btRigidBody* body = Body()) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // Forces gathered for the next step would otherwise still push a body that is meant to
        // start from rest.
        body->clearForces();
    }
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    _settingsDirty = true;
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
    _settingsDirty = true;
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    _angularDrag = std::isfinite(angularDrag) ? std::max(0.0f, angularDrag) : 0.0f;
    _settingsDirty = true;
}

glm::vec3 Rigidbody::Velocity() const {
    if (btRigidBody* body = Body()) return ToGlm(body->getLinearVelocity());
    return _velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (!Finite(velocity)) return;
    _velocity = velocity;
    // A kinematic body keeps its Bullet velocity; only the stored field changes.
    if (btRigidBody* body = Body(); body && !_isKinematic) {
        body->setLinearVelocity(ToBt(velocity));
        // Setting a velocity does not wake a sleeping Bullet body, and a sleeping body is not
        // moved.
        body->activate(true);
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* body = Body()) return ToGlm(body->getAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    if (!Finite(velocity)) return;
    _angularVelocity = velocity;
    if (btRigidBody* body = Body(); body && !_isKinematic) {
        body->setAngularVelocity(ToBt(velocity));
        body->activate(true);
    }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* body = Body();
    if (!body || _isKinematic || !Finite(force)) return; // as the game's engine: no effect
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: body->applyCentralForce(f); break;
    // Bullet divides force by mass, so multiplying first cancels it: 3 m/s² on 2 kg applies 6 N.
    case ForceMode::Acceleration: body->applyCentralForce(f * _mass); break;
    case ForceMode::Impulse: body->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: body->setLinearVelocity(body->getLinearVelocity() + f); break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    btRigidBody* body = Body();
    if (!body || _isKinematic || !Finite(torque)) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force: body->applyTorque(t); break;
    // Inverting the world inverse inertia gives the inertia tensor, the rotational counterpart of
    // multiplying by mass.
    case ForceMode::Acceleration: body->applyTorque(body->getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: body->setAngularVelocity(body->getAngularVelocity() + t); break;
    }
    body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* body = Body();
    return body && !body->isActive();
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = Body()) body->activate(true);
}

} // namespace engine
