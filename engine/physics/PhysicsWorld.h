#pragma once
// The physics world: a Bullet soft-rigid world stepped once per fixed step with exactly
// that step (no internal substeps, so runs are deterministic). Add it once per runtime:
//     runtime.AddSystem<PhysicsWorld>(runtime);
// Colliders, bodies and cloths register themselves when they wake; ones that woke before
// the world existed are picked up at its first step.
//
// Each step: (1) colliders that were enabled, disabled, re-layered, re-sized or moved by
// code are brought into the Bullet world, (2) the world steps, (3) simulated bodies write
// their pose back to their transforms and cloths step on their own (outside the Bullet world)
// and collide with their spheres, (4) contacts are compared with the previous step's, and
// (5) the callbacks are delivered. Events are collected before any is delivered, and each
// receiver and collider is re-checked through its handle just before its call, so callbacks
// may destroy or deactivate anything.
#include "engine/core/RuntimeSystem.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Cloth;
class Collider;
class Component;
class Runtime;

class PhysicsWorld : public RuntimeSystem {
public:
    static constexpr int LAYER_COUNT = 32;

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnFixedStep(float dt) override { Step(dt); }
    // One step of dt seconds; what OnFixedStep runs. Non-positive dt is ignored.
    void Step(float dt);

    glm::vec3 Gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity);

    // The layer collision matrix: both contacts and triggers between the two layers are off
    // while ignored. Out-of-range layers are logged and ignored.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    long long StepCount() const { return _stepCount; }
    size_t ColliderCount() const { return _colliders.size(); }
    // Contacts (trigger overlaps and touching pairs) found by the last step.
    size_t ContactCount() const { return _pairs.size(); }

private:
    friend class Collider;
    friend class Cloth;
    struct Bullet;
    // A contact found by a step, kept to tell new, lasting and ended contacts apart.
    struct PairState {
        std::weak_ptr<Component> a, b; // the two colliders, lower id first
        bool trigger = false;
    };
    enum class EventKind : int { TriggerEnter = 0, TriggerStay = 1, TriggerExit = 2, CollisionEnter = 3 };
    struct PendingEvent {
        EventKind kind;
        std::weak_ptr<Component> self;  // the collider whose object receives the call
        std::weak_ptr<Component> other; // the collider it met
        glm::vec3 point{0.0f}, normal{0.0f}, relativeVelocity{0.0f};
        float separation = 0.0f;
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Cloth& cloth);
    void Unregister(Cloth& cloth);
    void AdoptExisting();

    void SyncColliders(float dt);
    void SyncCollider(Collider& collider);
    void AddToWorld(Collider& collider);
    void RemoveFromWorld(Collider& collider);
    void SyncCloths(float dt);
    void RemoveCloth(Cloth& cloth);
    void WriteBack();
    void StepCloths(float dt);
    void FindContacts();
    void Deliver();
    bool LayersCollide(int a, int b) const;

    Runtime& _runtime;
    std::unique_ptr<Bullet> _bullet;
    std::vector<Collider*> _colliders;
    std::vector<Cloth*> _cloths;
    std::unordered_map<uint64_t, PairState> _pairs; // key: (lower id << 32) | higher id
    std::vector<PendingEvent> _events;
    std::array<uint32_t, LAYER_COUNT> _layerMask{}; // bit b of [a]: layers a and b collide
    uint64_t _filterVersion = 1;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    uint32_t _nextId = 1;
    long long _stepCount = 0;
    bool _adopted = false;
    bool _stepping = false;
};

} // namespace engine
