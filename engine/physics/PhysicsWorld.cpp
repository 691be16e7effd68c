/*
 * Steps the rigid bodies and cloths once per call and turns Bullet's contacts into component
 * callbacks. Each step copies transforms and settings into Bullet, runs the solver, writes
 * simulated poses back, steps the cloths, then compares this step's touching pairs with the last
 * step's to queue events and deliver them. The shared state is each collider's proxy, which caches
 * what was last given to or read from Bullet, so any difference means that code changed something.
 * Bodies are created, altered and re-added during that sync, not when a collider registers.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ColliderProxy.h"

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
using physics_internal::BodyMode;
using physics_internal::ColliderProxy;
using physics_internal::Finite;
using physics_internal::MakeTransform;
using physics_internal::ToBt;
using physics_internal::ToGlm;

namespace {

// Solid pairs closer than this count as touching (the game's engine reports contacts a
// little before the surfaces meet); triggers need a real overlap.
constexpr float CONTACT_OFFSET = 0.01f;

// Replaces Bullet's default product of the two values: frictions of 0.6 and 0.2 give 0.4 here,
// where the product would be 0.12.
btScalar AverageCombine(const btCollisionObject* a, const btCollisionObject* b, btScalar va, btScalar vb) {
    (void)a;
    (void)b;
    return (va + vb) * btScalar(0.5);
}
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return AverageCombine(a, b, a->getFriction(), b->getFriction());
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return AverageCombine(a, b, a->getRestitution(), b->getRestitution());
}

// Bullet's per-second damping factor for a drag in 1/s.
float DampingFromDrag(float drag) { return std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f); }

// Ids are ordered first so that both directions of a pair share one key: (7, 3) and (3, 7) both
// become 3 in the high half and 7 in the low half.
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

// The type check comes before the cast because only rigid bodies get a ColliderProxy as user
// pointer, in AddToWorld. Callers must handle null.
ColliderProxy* ProxyOf(const btCollisionObject* object) {
    if (!object || object->getInternalType() != btCollisionObject::CO_RIGID_BODY) return nullptr;
    return static_cast<ColliderProxy*>(object->getUserPointer());
}

} // namespace

struct PhysicsWorld::Bullet {
    // Decides which pairs Bullet looks at, with the game's engine's rules: the layer matrix,
    // triggers only when one side has a Rigidbody, solid contacts only when one side is
    // simulated, never two colliders of one body, and never the cloth (see Cloth.h).
    struct PairFilter : btOverlapFilterCallback {
        const PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
            const auto* a = ProxyOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
            const auto* b = ProxyOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
            if (!a || !b) return false;
            // Without a Rigidbody this test lets siblings through, but both are then static, so
            // the two rules below reject them anyway.
            if (a->object == b->object && (a->hasRigidbody || b->hasRigidbody)) return false;
            if (!world->LayersCollide(a->layer, b->layer)) return false;
            if (a->trigger || b->trigger) return a->hasRigidbody || b->hasRigidbody;
            // Solid kinematic and static colliders never pair among themselves, so a kinematic
            // body moved into a wall gets no CollisionEnter from it; making either one a trigger
            // changes that.
            return a->mode == BodyMode::Dynamic || b->mode == BodyMode::Dynamic;
        }
    };

    // Bullet's default pools hold 4096 contact manifolds and algorithms, 4 MB touched up front;
    // a court has a few dozen contacts at once, and a full pool falls back to the heap.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }

    PairFilter filter; // outlives the world that calls it
    // Declaration order matters from here on: the world keeps pointers to the four members above
    // it, and reverse destruction takes the world down first.
    btSoftBodyRigidBodyCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    explicit Bullet(const PhysicsWorld& owner) {
        filter.world = &owner;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // These two hooks are globals in Bullet, so they apply to every Bullet world in the
        // process, not just this one.
        gCalculateCombinedFrictionCallback = &CombineFriction;
        gCalculateCombinedRestitutionCallback = &CombineRestitution;
    }
};

// All mask bits set means every layer collides with every other until IgnoreLayerCollision says
// otherwise. Gravity is pushed explicitly because Bullet starts with a default of its own.
PhysicsWorld::PhysicsWorld(Runtime& runtime) : _runtime(runtime), _bullet(std::make_unique<Bullet>(*this)) {
    _layerMask.fill(~0u);
    SetGravity(_gravity);
}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world (a runtime tears the scene down first, but tools may
    // not): detach them so their destructors do not reach back.
    for (Collider* c : _colliders) {
        // The body is owned by the collider's proxy, which may live on, so it has to leave the
        // Bullet world before that world is destroyed.
        RemoveFromWorld(*c);
        c->_world = nullptr;
    }
    for (Cloth* cloth : _cloths) {
        RemoveCloth(*cloth);
        cloth->_world = nullptr;
    }
}

// Bullet keeps two copies: the world's own drives rigid bodies, the one in the world info is what
// soft bodies read. Both must change together or nets and balls would fall differently.
void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    if (!Finite(gravity)) {
        Log::Warning("physics: non-finite gravity ignored");
        return;
    }
    _gravity = gravity;
    _bullet->world.setGravity(ToBt(gravity));
    _bullet->world.getWorldInfo().m_gravity = ToBt(gravity);
}

// The matrix is kept symmetric, so the order of the arguments does not matter: ignoring 2 and 5
// clears bit 5 in row 2 and bit 2 in row 5. Bullet asks the pair filter only when a pair forms, so
// existing pairs would survive a mask change; raising the version makes SyncCollider re-add each
// body and the filter run again.
void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= LAYER_COUNT || layerB < 0 || layerB >= LAYER_COUNT) {
        Log::Warning("physics: layer pair (" + std::to_string(layerA) + ", " + std::to_string(layerB) +
                     ") is outside 0..31; ignored");
        return;
    }
    const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (ignore) {
        _layerMask[layerA] &= ~bitB;
        _layerMask[layerB] &= ~bitA;
    } else {
        _layerMask[layerA] |= bitB;
        _layerMask[layerB] |= bitA;
    }
    ++_filterVersion; // every collider re-pairs at the next step
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const { return !LayersCollide(layerA, layerB); }

// Out-of-range layers collide with everything, which also keeps the array index and the shift
// within bounds. GetIgnoreLayerCollision therefore answers false for them.
bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) return true;
    return (_layerMask[a] >> b) & 1u;
}

// Only enrols the collider; its body is built by the next SyncColliders. Ids grow and are not
// handed out again on re-registration, so a stale key in _pairs cannot be mistaken for a newly
// registered collider.
void PhysicsWorld::Register(Collider& collider) {
    if (collider._world == this) return;
    collider._world = this;
    collider._proxy->id = _nextId++;
    _colliders.push_back(&collider);
}

// Entries in _pairs may stay behind: they hold weak handles, and FindContacts drops a pair whose
// collider is gone without sending an exit.
void PhysicsWorld::Unregister(Collider& collider) {
    RemoveFromWorld(collider);
    std::erase(_colliders, &collider);
    collider._world = nullptr;
}

void PhysicsWorld::Register(Cloth& cloth) {
    if (cloth._world == this) return;
    cloth._world = this;
    _cloths.push_back(&cloth);
}

void PhysicsWorld::Unregister(Cloth& cloth) {
    RemoveCloth(cloth);
    std::erase(_cloths, &cloth);
    cloth._world = nullptr;
}

// Catches components that woke before this world existed. It runs once, at the first step; later
// ones register themselves in Awake.
void PhysicsWorld::AdoptExisting() {
    _adopted = true;
    Scene& scene = _runtime.GetScene();
    for (Collider* c : scene.FindObjectsOfType<Collider>(true))
        if (!c->_world) Register(*c);
    for (Cloth* cloth : scene.FindObjectsOfType<Cloth>(true))
        if (!cloth->_world) Register(*cloth);
}

void PhysicsWorld::Step(float dt) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative values;
    // the second test rejects infinity.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    // Deliver runs component code while this flag is still set, so a callback that calls Step
    // returns here before it can disturb the events and pairs of the step in progress.
    if (_stepping) {
        Log::Error("physics: Step called from inside a physics callback; ignored (step from the runtime only)");
        return;
    }
    _stepping = true;
    if (!_adopted) AdoptExisting();

    SyncColliders(dt);
    SyncCloths(dt);
    // Taken after the sync, so bodies that just entered have their starting velocity, and before
    // the solver, which will already have changed the velocity of a body that hit something by the
    // time contacts are read.
    for (Collider* c : _colliders) {
        auto& p = *c->_proxy;
        if (p.inWorld) p.preStepVelocity = ToGlm(p.body->getLinearVelocity());
    }
    // Trigger overlaps are judged on this step's points only: a kept point slides along with a
    // moving trigger and would report an overlap for several centimetres after it ended.
    // Pairs of two sleeping bodies are not tested again, so they keep their points.
    btDispatcher& dispatcher = _bullet->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const ColliderProxy* a = ProxyOf(m->getBody0());
        const ColliderProxy* b = ProxyOf(m->getBody1());
        if (a && b && (a->trigger || b->trigger) && (m->getBody0()->isActive() || m->getBody1()->isActive()))
            m->clearManifold();
    }
    // maxSubSteps 0: exactly one internal step of dt, no interpolation.
    _bullet->world.stepSimulation(dt, 0, dt);
    ++_stepCount;
    // Poses go back to the transforms first, so cloths and callbacks find objects where this step
    // left them. Delivery is last because a callback may move, disable or destroy objects, and
    // FindContacts needs the manifolds and proxies exactly as the solver left them.
    WriteBack();
    StepCloths(dt);
    FindContacts();
    Deliver();
    _stepping = false;
}

namespace {
// Which collider of an object carries its Rigidbody: the first enabled solid one, else the
// first enabled trigger.
Collider* CarrierOf(const std::vector<Collider*>& colliders) {
    Collider* trigger = nullptr;
    for (Collider* c : colliders) {
        if (!c->IsActiveAndEnabled()) continue;
        if (!c->IsTrigger()) return c;
        if (!trigger) trigger = c;
    }
    return trigger;
}
} // namespace

void PhysicsWorld::SyncColliders(float /*dt*/) {
    for (Collider* c : _colliders) SyncCollider(*c);
}

// Compares the collider with what its proxy last recorded and takes the cheapest route that makes
// Bullet agree: remove it, rebuild and re-add the body, teleport it, or do nothing.
void PhysicsWorld::SyncCollider(Collider& c) {
    ColliderProxy& p = *c._proxy;
    if (!c.IsActiveAndEnabled()) {
        if (p.inWorld) RemoveFromWorld(c);
        p.poseKnown = false;
        return;
    }
    GameObject& object = c.GetGameObject();
    const Transform& t = object.GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    const glm::vec3 scale = t.LossyScale();
    // Removal clears inWorld, so the warning is logged once rather than every step. The transform
    // is tested again each step, and the collider re-enters as soon as it is finite.
    if (!Finite(position) || !Finite(rotation) || !Finite(scale)) {
        if (p.inWorld) {
            Log::Warning("collider on '" + object.Name() + "': non-finite transform; left out of physics");
            RemoveFromWorld(c);
        }
        return;
    }

    // The component lookups are repeated only when the object's component list changes, since this
    // runs for every collider on every step.
    if (!p.rigidbodyKnown || p.componentsVersion != object.ComponentsVersion()) {
        p.rigidbody = object.GetComponent<Rigidbody>();
        p.siblings = object.GetComponents<Collider>();
        p.componentsVersion = object.ComponentsVersion();
        p.rigidbodyKnown = true;
    }
    Rigidbody* rb = p.rigidbody;
    // One body per object is simulated. With a solid sphere and a trigger box on an object with a
    // non-kinematic Rigidbody, the sphere is Dynamic and the box Kinematic: the box follows the
    // transform that WriteBack moved, picking it up at the next sync.
    const bool carries = rb && CarrierOf(p.siblings) == &c;
    BodyMode mode = BodyMode::Static;
    if (rb) mode = carries && !rb->IsKinematic() ? BodyMode::Dynamic : BodyMode::Kinematic;

    // Scale is baked into the shape and its offset, so a new scale needs a new shape. An unknown
    // pose, as after being disabled, forces one too.
    if (!p.poseKnown || scale != p.scale) p.shapeDirty = true;
    const bool rebuild = !p.inWorld || p.shapeDirty || mode != p.mode || carries != p.carriesBody ||
                         c.IsTrigger() != p.trigger || (rb != nullptr) != p.hasRigidbody ||
                         object.Layer() != p.layer || p.filterVersion != _filterVersion ||
                         (carries && rb->_settingsDirty);
    // The proxy must be filled before AddToWorld, which takes mode, pose, scale and flags from it.
    // Only the carrier clears the Rigidbody's dirty flag; a sibling doing so could make the
    // carrier miss the change.
    if (rebuild) {
        p.mode = mode;
        p.carriesBody = carries;
        p.trigger = c.IsTrigger();
        p.hasRigidbody = rb != nullptr;
        p.layer = object.Layer();
        p.object = &object;
        p.filterVersion = _filterVersion;
        p.position = position;
        p.rotation = rotation;
        p.scale = scale;
        p.poseKnown = true;
        AddToWorld(c);
        if (carries) rb->_settingsDirty = false;
        return;
    }

    // Exact comparison is enough because WriteBack stores what the transform itself reports, so
    // simulated motion does not look like a move by code.
    if (position == p.position && rotation == p.rotation) return;
    // Code moved the transform: teleport the body there (a simulated body keeps its velocity).
    p.position = position;
    p.rotation = rotation;
    btRigidBody& body = *p.body;
    const btTransform pose = MakeTransform(position, rotation);
    // The interpolation transform must stay at the old pose here, because Bullet takes the
    // velocity from the difference between the two: 0.02 m in a step of 0.02 s reads as 1 m/s.
    // Setting both would make the body push as if it stood still.
    if (p.mode == BodyMode::Kinematic) {
        body.setWorldTransform(pose); // Bullet derives the kinematic velocity from the move
        return;
    }
    btVector3 oldMin, oldMax;
    // The bounds are computed from the current pose, so the old ones must be read before the body
    // is moved.
    body.getAabb(oldMin, oldMax);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    _bullet->world.updateSingleAabb(&body);
    if (p.mode == BodyMode::Dynamic) {
        body.activate(true);
        return;
    }
    // A static collider moved: wake sleeping bodies that lay against its old or new place.
    btVector3 newMin, newMax;
    body.getAabb(newMin, newMax);
    // The old and new bounds are merged into one box. A block moved from x 0..1 to x 3..4 wakes
    // sleepers over the whole of 0..4, including one at x 2 that it never touched; that one just
    // settles again.
    oldMin.setMin(newMin);
    oldMax.setMax(newMax);
    for (Collider* other : _colliders) {
        auto& q = *other->_proxy;
        if (!q.inWorld || q.mode != BodyMode::Dynamic || q.body->isActive()) continue;
        btVector3 min, max;
        q.body->getAabb(min, max);
        if (TestAabbAgainstAabb2(oldMin, oldMax, min, max)) q.body->activate(true);
    }
}

// Builds or refreshes the Bullet body from the proxy and puts it in the world. SyncCollider must
// have filled the proxy first. A body already in the world is taken out, since its pairs were
// filtered by its former mode, layer and trigger state.
void PhysicsWorld::AddToWorld(Collider& c) {
    ColliderProxy& p = *c._proxy;
    if (p.inWorld) _bullet->world.removeRigidBody(p.body.get());
    p.inWorld = false;

    // The old shapes live until the end of this function: the body points at them until it gets
    // its new root, and their cached cells are dropped at the end. The compound is declared second
    // so that it is destroyed before the child it refers to.
    std::unique_ptr<btCollisionShape> oldShape;
    std::unique_ptr<btCompoundShape> oldCompound;
    if (p.shapeDirty || !p.shape) {
        oldShape = std::move(p.shape);
        oldCompound = std::move(p.compound);
        p.shape = c.CreateShape(p.scale);
        // A centre of 0.5 under a scale of 2 lies 1 m from the origin. The compound shifts the
        // shape only, so the body still turns about the object's origin; with no offset the
        // primitive is used directly.
        const glm::vec3 offset = c.Center() * p.scale;
        if (offset != glm::vec3(0.0f)) {
            p.compound = std::make_unique<btCompoundShape>(false, 1);
            p.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)), p.shape.get());
        }
        p.shapeDirty = false;
    }
    btCollisionShape* root = p.RootShape();
    if (!p.body) {
        // There is no motion state, so Bullet moves no transform by itself; WriteBack copies the
        // poses. The user pointer is what lets ProxyOf get from a contact back to the collider.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, root, btVector3(0, 0, 0));
        p.body = std::make_unique<btRigidBody>(info);
        p.body->setUserPointer(&p);
    } else {
        p.body->setCollisionShape(root);
    }
    btRigidBody& body = *p.body;
    Rigidbody* rb = p.hasRigidbody ? c.GetGameObject().GetComponent<Rigidbody>() : nullptr;

    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Has to be read before the mass is set below. A body rebuilt while simulated, after a scale
    // change for instance, keeps its velocity; RemoveFromWorld zeroes the mass, so a returning
    // body counts as new and takes the Rigidbody's stored velocity.
    const bool wasDynamic = body.getInvMass() > 0.0f && !(body.getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
    if (p.mode == BodyMode::Dynamic) {
        btVector3 inertia(0, 0, 0);
        root->calculateLocalInertia(rb->Mass(), inertia);
        body.setMassProps(rb->Mass(), inertia); // before the flags: it rewrites the static flag
        body.setDamping(DampingFromDrag(rb->Drag()), DampingFromDrag(rb->AngularDrag()));
        int bodyFlags = body.getFlags();
        // The flag is needed as well as a zero gravity vector: without it, adding the body or
        // changing the world's gravity would give the body gravity again.
        if (rb->UseGravity()) bodyFlags &= ~BT_DISABLE_WORLD_GRAVITY;
        else bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        body.setFlags(bodyFlags);
        body.setGravity(rb->UseGravity() ? ToBt(_gravity) : btVector3(0, 0, 0));
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        // Discrete collision, as the game's engine defaults to: a swept test would also stop
        // the body short of a contact without reporting it.
    } else {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        if (p.mode == BodyMode::Kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            // Nothing would wake a kinematic body that code moves, as the teleport path does not
            // activate it, so it is never allowed to sleep.
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        }
    }
    // Contacts are still generated and can be reported, but the solver applies no push.
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    body.setFriction(c.Material().friction);
    body.setRestitution(c.Material().bounciness);

    const btTransform pose = MakeTransform(p.position, p.rotation);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    if (p.mode == BodyMode::Dynamic) {
        if (!wasDynamic) {
            // Entering the simulation (new, re-enabled, or switched from kinematic): from the
            // velocity the Rigidbody holds, zero after a switch.
            body.setLinearVelocity(ToBt(rb->_velocity));
            body.setAngularVelocity(ToBt(rb->_angularVelocity));
        }
    } else {
        // The pose and interpolation pose were just made equal, so a kinematic body starts with no
        // derived velocity and entering the world is not taken for a fast move.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    body.clearForces();

    // The group and mask given here decide nothing, because an installed filter callback replaces
    // Bullet's own mask test.
    _bullet->world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (p.mode == BodyMode::Dynamic && rb && !rb->UseGravity()) body.setGravity(btVector3(0, 0, 0));
    p.inWorld = true;
    // The soft body distance field is cached by shape address. Cells of the old shapes must go
    // before the memory is freed, or a later shape at the same address would find them.
    if (oldShape) _bullet->world.getWorldInfo().m_sparsesdf.RemoveReferences(oldShape.get());
    if (oldCompound) _bullet->world.getWorldInfo().m_sparsesdf.RemoveReferences(oldCompound.get());
}

// Does nothing for a body that is already out, so Unregister and the destructor can call it
// without checking.
void PhysicsWorld::RemoveFromWorld(Collider& c) {
    ColliderProxy& p = *c._proxy;
    if (!p.inWorld) return;
    _bullet->world.removeRigidBody(p.body.get());
    p.inWorld = false;
    if (p.mode == BodyMode::Dynamic && p.carriesBody) {
        // A body that comes back starts from rest, as a re-enabled body does in the game's engine.
        p.body->setLinearVelocity(btVector3(0, 0, 0));
        p.body->setAngularVelocity(btVector3(0, 0, 0));
        if (!c.IsDestroyed())
            if (Rigidbody* rb = c.GetGameObject().GetComponent<Rigidbody>()) {
                rb->_velocity = glm::vec3(0.0f);
                rb->_angularVelocity = glm::vec3(0.0f);
            }
    }
    // Forget the body's flags so re-entry starts from a clean state.
    p.body->setMassProps(0.0f, btVector3(0, 0, 0));
}

void PhysicsWorld::WriteBack() {
    for (Collider* c : _colliders) {
        ColliderProxy& p = *c->_proxy;
        // Poses flow back only from simulated bodies; for static and kinematic ones the transform
        // is the source. Sleeping bodies have not moved, so their transforms are left untouched.
        if (!p.inWorld || p.mode != BodyMode::Dynamic || !p.body->isActive()) continue;
        Transform& t = c->GetGameObject().GetTransform();
        const btTransform& pose = p.body->getWorldTransform();
        t.SetPosition(ToGlm(pose.getOrigin()));
        t.SetRotation(ToGlm(pose.getRotation()));
        // Cache what the transform reports, so only a later code move differs from it.
        p.position = t.Position();
        p.rotation = t.Rotation();
    }
}

void PhysicsWorld::SyncCloths(float dt) {
    for (Cloth* cloth : _cloths) cloth->BeforeStep(_bullet->world, dt);
}

void PhysicsWorld::StepCloths(float dt) {
    for (Cloth* cloth : _cloths) cloth->Step(dt);
}

void PhysicsWorld::RemoveCloth(Cloth& cloth) { cloth.StopStepping(); }

// Reduces the manifolds to one contact per collider pair, the deepest, then compares those pairs
// with _pairs to find what began, goes on or ended. Events are only queued here; Deliver sends
// them.
void PhysicsWorld::FindContacts() {
    struct Found {
        ColliderProxy* a;
        ColliderProxy* b;
        bool trigger;
        float separation;
        glm::vec3 point, normal; // normal from b towards a
    };
    std::unordered_map<uint64_t, Found> found;
    btDispatcher& dispatcher = _bullet->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        ColliderProxy* a = ProxyOf(m->getBody0());
        ColliderProxy* b = ProxyOf(m->getBody1());
        // A manifold can exist without points, as when two bounds overlap but the shapes are
        // apart, or after Step cleared a trigger's points and the solver found none again.
        if (!a || !b || !a->inWorld || !b->inWorld || m->getNumContacts() == 0) continue;
        const bool trigger = a->trigger || b->trigger;
        // A gap of 0.008 m counts as contact between solids but not for a trigger, which needs a
        // distance of zero or less.
        const float threshold = trigger ? 0.0f : CONTACT_OFFSET;
        int best = -1;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // A solid point also counts when the solver pushed on it: Bullet stops a body that
            // would reach the surface within the step while the point still reads a gap.
            const bool touching = pt.getDistance() <= threshold || (!trigger && pt.getAppliedImpulse() > 0.0f);
            if (touching && (best < 0 || pt.getDistance() < m->getContactPoint(best).getDistance())) best = k;
        }
        if (best < 0) continue;
        if (a->id > b->id) std::swap(a, b); // keep the pair's order stable; flip the normal below
        const btManifoldPoint& pt = m->getContactPoint(best);
        // Compared after the swap, so it tells whether a is now body1. Bullet's normal points
        // towards body0; negating it in that case keeps it pointing from b towards a.
        const bool flipped = a != ProxyOf(m->getBody0());
        const glm::vec3 normalOnB = ToGlm(pt.m_normalWorldOnB); // from body1 towards body0
        Found f{a, b, trigger, pt.getDistance(),
                (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f,
                flipped ? -normalOnB : normalOnB};
        // Two colliders may share several manifolds. The deepest point wins: a separation of
        // -0.003 replaces one of -0.001.
        auto [it, inserted] = found.try_emplace(PairKey(a->id, b->id), f);
        if (!inserted && f.separation < it->second.separation) it->second = f;
    }

    std::vector<PendingEvent> enters, stays, exits, collisions;
    std::unordered_map<uint64_t, PairState> next;
    next.reserve(found.size());
    for (const auto& [key, f] : found) {
        const auto prev = _pairs.find(key);
        // A pair that changed between solid and trigger while touching also counts as new, so it
        // gets the enter event of its new kind.
        const bool isNew = prev == _pairs.end() || prev->second.trigger != f.trigger;
        auto selfA = f.a->owner->WeakSelf(), selfB = f.b->owner->WeakSelf();
        next.emplace(key, PairState{selfA, selfB, f.trigger});
        if (f.trigger) {
            if (isNew) {
                enters.push_back({EventKind::TriggerEnter, selfA, selfB});
                enters.push_back({EventKind::TriggerEnter, selfB, selfA});
            }
            // Stay is sent from the first step of an overlap, so a receiver gets Enter and Stay in
            // the same step.
            stays.push_back({EventKind::TriggerStay, selfA, selfB});
            stays.push_back({EventKind::TriggerStay, selfB, selfA});
        } else if (isNew) {
            // The other's velocity minus the receiver's, seen from a. If a falls at (0, -3, 0)
            // onto a still b, a receives (0, 3, 0) and b receives (0, -3, 0).
            const glm::vec3 relative = f.b->preStepVelocity - f.a->preStepVelocity;
            collisions.push_back({EventKind::CollisionEnter, selfA, selfB, f.point, f.normal, relative, f.separation});
            collisions.push_back({EventKind::CollisionEnter, selfB, selfA, f.point, -f.normal, -relative, f.separation});
        }
    }
    // Only trigger pairs report an end; a solid contact just drops out of _pairs and counts as new
    // when it returns.
    for (const auto& [key, state] : _pairs) {
        if (!state.trigger || next.count(key)) continue;
        auto a = state.a.lock(), b = state.b.lock();
        if (!a || !b || a->IsDestroyed() || b->IsDestroyed()) continue;
        // A collider that left the world leaves silently, as in the game's engine.
        if (!static_cast<Collider&>(*a)._proxy->inWorld || !static_cast<Collider&>(*b)._proxy->inWorld) continue;
        exits.push_back({EventKind::TriggerExit, state.a, state.b});
        exits.push_back({EventKind::TriggerExit, state.b, state.a});
    }
    _pairs = std::move(next);
    // Across all pairs, enters go before stays, stays before exits, and solid collisions come
    // last.
    for (auto* list : {&enters, &stays, &exits, &collisions})
        _events.insert(_events.end(), std::make_move_iterator(list->begin()), std::make_move_iterator(list->end()));
}

// Sends the queued events to the components of each receiving object. Events hold weak handles and
// are checked again just before use, because any earlier callback may have destroyed or
// deactivated either side.
void PhysicsWorld::Deliver() {
    std::vector<PendingEvent> events;
    events.swap(_events);
    std::vector<std::weak_ptr<Component>> receivers;
    for (const PendingEvent& e : events) {
        auto self = e.self.lock();
        auto other = e.other.lock();
        if (!self || !other || self->IsDestroyed() || other->IsDestroyed()) continue;
        GameObject& object = self->GetGameObject();
        if (!object.ActiveInHierarchy()) continue;
        // Hold both objects so an immediate destroy inside a callback cannot free them under us.
        auto objectHold = object.Handle().lock();
        auto otherObjectHold = other->GetGameObject().Handle().lock();
        auto& otherCollider = static_cast<Collider&>(*other);

        receivers.clear();
        // Copied as weak handles because a callback may add or remove components, which would
        // upset a loop over the live list. A component added during an event does not receive that
        // event.
        for (const auto& component : object.Components()) receivers.push_back(component);
        for (const auto& weak : receivers) {
            auto receiver = weak.lock();
            if (!receiver || receiver->IsDestroyed()) continue;
            // Checked before each receiver: once a callback destroys the other collider or
            // switches this object off, the remaining components do not hear of the event.
            if (other->IsDestroyed() || object.IsDestroyed() || !object.ActiveInHierarchy()) break;
            switch (e.kind) {
            case EventKind::TriggerEnter: receiver->OnTriggerEnter(otherCollider); break;
            case EventKind::TriggerStay: receiver->OnTriggerStay(otherCollider); break;
            case EventKind::TriggerExit: receiver->OnTriggerExit(otherCollider); break;
            case EventKind::CollisionEnter: {
                // Filled anew for each receiver, with the other's Rigidbody looked up at that
                // moment, so a change made by an earlier callback shows; it is null if there is
                // none.
                Collision collision;
                collision.collider = &otherCollider;
                collision.gameObject = &otherCollider.GetGameObject();
                collision.rigidbody = otherCollider.GetGameObject().GetComponent<Rigidbody>();
                collision.point = e.point;
                collision.normal = e.normal;
                collision.relativeVelocity = e.relativeVelocity;
                collision.separation = e.separation;
                receiver->OnCollisionEnter(collision);
                break;
            }
            }
        }
    }
}

} // namespace engine
