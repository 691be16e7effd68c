/*
 * Builds small collision scenes in code and gives tests a way to see which contacts came out of
 * them. A test creates a scene, adds boxes and balls, attaches a probe to the object it watches,
 * then runs frames; the physics world calls the probe, which counts and logs each contact by the
 * other object's name. The optional hooks let a test act from inside a contact callback.
 */
#pragma once
// A headless runtime with a physics world, stepped one fixed step per frame, and a probe
// component that records the contacts its object receives.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <functional>
#include <string>
#include <vector>

namespace physicstest {

constexpr float STEP = 0.02f;

struct ContactProbe : engine::Component {
    int enters = 0, stays = 0, exits = 0, collisions = 0;
    std::vector<std::string> log; // "enter Other", "stay Other", "exit Other", "hit Other"
    engine::Collision lastCollision;
    std::function<void(engine::Collider&)> onTriggerEnter;
    std::function<void(const engine::Collision&)> onCollisionEnter;

    void OnTriggerEnter(engine::Collider& other) override {
        ++enters;
        // The counter and the log are updated before the hook runs, so a hook that reads them
        // already sees the current contact.
        log.push_back("enter " + other.GetGameObject().Name());
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerStay(engine::Collider& other) override {
        ++stays;
        log.push_back("stay " + other.GetGameObject().Name());
    }
    void OnTriggerExit(engine::Collider& other) override {
        ++exits;
        log.push_back("exit " + other.GetGameObject().Name());
    }
    void OnCollisionEnter(const engine::Collision& collision) override {
        ++collisions;
        lastCollision = collision;
        log.push_back("hit " + collision.gameObject->Name());
        if (onCollisionEnter) onCollisionEnter(collision);
    }
};

struct PhysicsScene {
    // Declaration order matters: the world and the driver are both initialised from the runtime,
    // so it has to be built first and destroyed last.
    engine::Runtime runtime;
    engine::PhysicsWorld& world = runtime.AddSystem<engine::PhysicsWorld>(runtime);
    engine::HeadlessDriver driver{runtime, STEP}; // one physics step per frame

    engine::Scene& Scene() { return runtime.GetScene(); }
    void Steps(int n) { driver.RunFrames(n); }

    engine::GameObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger = false) {
        engine::GameObject& o = Scene().CreateGameObject(name);
        o.GetTransform().SetPosition(position);
        auto* box = o.AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return o;
    }
    engine::GameObject& Ball(const std::string& name, glm::vec3 position, float radius = 0.12f, bool kinematic = false) {
        engine::GameObject& o = Scene().CreateGameObject(name);
        o.GetTransform().SetPosition(position);
        o.AddComponent<engine::SphereCollider>()->SetRadius(radius);
        auto* rb = o.AddComponent<engine::Rigidbody>();
        rb->SetMass(0.6f);
        rb->SetIsKinematic(kinematic);
        return o;
    }
    // Centred at y = -0.5 and 1 high, the box has its top face at y = 0, so heights above the
    // floor read straight off y.
    engine::GameObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {20, 1, 20}); }
};

inline float Y(engine::GameObject& o) { return o.GetTransform().Position().y; }

} // namespace physicstest
