/*
 * Simulates a hanging net, a cone or a flat sheet, as a Bullet soft body whose top row is pinned
 * to an anchor. BuildRest lays out nodes, links and triangles in the anchor's space; `_positions`
 * holds the world-space result that readers take. In each physics step BeforeStep has to come
 * before Step: it builds, resets or wakes the body and aims the pinned nodes, then Step solves the
 * links, pushes nodes out of the spheres and copies the positions. A net that stays still goes to
 * sleep through UpdateSleep, and BeforeStep wakes it when the anchor moves or a sphere comes near.
 */
#include "engine/physics/Cloth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/LinkOrder.h"

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace engine {
using physics_internal::Finite;
using physics_internal::ToBt;
using physics_internal::ToGlm;

namespace {

constexpr int MAX_SIDE = 64;            // nodes per side; a net needs far fewer
constexpr float TELEPORT_DISTANCE = 1.0f; // an anchor jump longer than this resets the net
constexpr float STILL_MOVE = 1e-3f;       // metres a node may move in a step and count as still
constexpr int STILL_STEPS = 8;            // still steps in a row before the net sleeps
constexpr float WAKE_MARGIN = 0.25f;      // metres around the resting net a sphere wakes it from

// Clamps one setting, noting what was wrong for a single log line.
template <typename T>
T Clamp(T value, T low, T high, const char* name, std::string& problems) {
    // Handled first because every comparison with NaN is false and std::clamp would hand it back
    // unchanged. Infinity becomes `low` as well, whatever its sign.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            problems += std::string(problems.empty() ? "" : ", ") + name + " not finite";
            return low;
        }
    }
    if (value >= low && value <= high) return value;
    problems += std::string(problems.empty() ? "" : ", ") + name + " " + std::to_string(value) + " outside [" +
                std::to_string(low) + ", " + std::to_string(high) + "]";
    return std::clamp(value, low, high);
}

} // namespace

Cloth::Cloth() { BuildRest(); }

Cloth::~Cloth() { Unregister(); }

void Cloth::Awake() {
    PlaceAtRest();
    if (_world) return;
    if (auto* world = GetRuntime().GetSystem<PhysicsWorld>()) world->Register(*this);
}

void Cloth::OnDestroy() { Unregister(); }

// Reached from both OnDestroy and the destructor; clearing `_world` makes the second call do
// nothing.
void Cloth::Unregister() {
    if (_world) _world->Unregister(*this);
    _world = nullptr;
}

void Cloth::Configure(const ClothSettings& settings) {
    std::string problems;
    ClothSettings s = settings;
    // Two columns around a cone would link the same two nodes twice. The minimum of two rows and
    // two columns also keeps BuildRest from dividing by zero and leaves free nodes to carry the
    // mass.
    const int minColumns = s.shape == ClothShape::Cone ? 3 : 2;
    s.rows = Clamp(s.rows, 2, MAX_SIDE, "rows", problems);
    s.columns = Clamp(s.columns, minColumns, MAX_SIDE, "columns", problems);
    s.topRadius = Clamp(s.topRadius, 1e-3f, 1e3f, "topRadius", problems);
    s.bottomRadius = Clamp(s.bottomRadius, 0.0f, 1e3f, "bottomRadius", problems);
    s.width = Clamp(s.width, 1e-3f, 1e3f, "width", problems);
    s.height = Clamp(s.height, 1e-3f, 1e3f, "height", problems);
    s.mass = Clamp(s.mass, 1e-4f, 1e3f, "mass", problems);
    s.stiffness = Clamp(s.stiffness, 0.01f, 1.0f, "stiffness", problems);
    s.damping = Clamp(s.damping, 0.0f, 0.99f, "damping", problems);
    s.thickness = Clamp(s.thickness, 0.0f, 1.0f, "thickness", problems);
    if (!problems.empty()) Log::Warning("cloth on '" + GetGameObject().Name() + "': " + problems + "; clamped");
    _settings = s;
    BuildRest();
    // Has to follow BuildRest, which leaves `_positions` in the anchor's space.
    PlaceAtRest();
}

void Cloth::PlaceAtRest() {
    // Moves the published positions but not the soft body, which BeforeStep puts in place itself.
    const glm::mat4 anchor = AnchorMatrix();
    for (size_t i = 0; i < _rest.size(); ++i) _positions[i] = glm::vec3(anchor * glm::vec4(_rest[i], 1.0f));
    ++_revision;
}

// Nodes are stored row by row from the top, so the first `cols` of them are the pinned ones;
// IsAnchored and the loops over `_anchoredCount` depend on that order.
void Cloth::BuildRest() {
    const ClothSettings& s = _settings;
    const int rows = s.rows, cols = s.columns;
    const bool cone = s.shape == ClothShape::Cone;
    _rest.clear();
    _links.clear();
    _indices.clear();
    for (int r = 0; r < rows; ++r) {
        // Runs from 0 at the top row to 1 at the bottom. With 5 rows, height 0.4 and radii 0.2 and
        // 0.1, row 2 has f = 0.5, y = -0.2 and radius 0.15.
        const float f = static_cast<float>(r) / static_cast<float>(rows - 1);
        const float y = -s.height * f;
        for (int c = 0; c < cols; ++c) {
            if (cone) {
                const float radius = s.topRadius + (s.bottomRadius - s.topRadius) * f;
                // Divided by cols, because column `cols` would be column 0 again. The sheet
                // divides by cols - 1 so that its last column lands on the far edge.
                const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(c) / static_cast<float>(cols);
                _rest.emplace_back(radius * std::cos(angle), y, radius * std::sin(angle));
            } else {
                _rest.emplace_back(-0.5f * s.width + s.width * static_cast<float>(c) / static_cast<float>(cols - 1), y, 0.0f);
            }
        }
    }
    // The modulo closes the cone: with 12 columns, column 12 is column 0. For a sheet the callers
    // keep c inside the row, so it changes nothing.
    auto index = [cols](int r, int c) { return r * cols + (c % cols); };
    const int spanColumns = cone ? cols : cols - 1; // a cone wraps around
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // The top row gets no links along itself, since both ends are pinned and neither could
            // give way.
            if (c < spanColumns && r > 0) _links.emplace_back(index(r, c), index(r, c + 1));
            if (r + 1 < rows) _links.emplace_back(index(r, c), index(r + 1, c));
            if (r + 1 < rows && c < spanColumns) {
                _links.emplace_back(index(r, c), index(r + 1, c + 1)); // shear
                _links.emplace_back(index(r, c + 1), index(r + 1, c));
                const auto a = static_cast<uint32_t>(index(r, c)), b = static_cast<uint32_t>(index(r + 1, c)),
                           d = static_cast<uint32_t>(index(r + 1, c + 1)), e = static_cast<uint32_t>(index(r, c + 1));
                // Two triangles per cell sharing the diagonal a-d. With 4 columns the first cell
                // gives 0, 4, 5 and 0, 5, 1.
                _indices.insert(_indices.end(), {a, b, d, a, d, e});
            }
        }
    }
    // Soft bending: links that skip one node along each ring and each column.
    _bendLinksFrom = _links.size();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // A ring of 4 would link each opposite pair twice, and in a ring of 3 the node two
            // further on is already a direct neighbour, so a cone needs more than 4 columns here.
            if (r > 0 && (cone ? cols > 4 : c + 2 < cols)) _links.emplace_back(index(r, c), index(r, c + 2));
            if (r + 2 < rows) _links.emplace_back(index(r, c), index(r + 2, c));
        }
    // Holds indexes into `_links`, which BeforeStep compares with `_bendLinksFrom`; the bending
    // links must therefore stay behind all the others in `_links`.
    _solveOrder = physics_internal::IndependentWaves(_links, rows * cols);
    _anchoredCount = cols;
    _anchorTargets.assign(static_cast<size_t>(cols), glm::vec3(0.0f));
    _positions = _rest; // anchor-local until the owner is known (PlaceAtRest)
    // The existing body no longer matches the new layout; the next BeforeStep that runs while the
    // cloth is enabled replaces it.
    _rebuild = true;
}

void Cloth::SetAnchor(GameObject* anchor) {
    _anchor = anchor ? anchor->Handle() : std::weak_ptr<GameObject>();
}

// Without an anchor, or once it is gone or destroyed, the net hangs from the cloth's own
// transform.
glm::mat4 Cloth::AnchorMatrix() const {
    if (auto anchor = _anchor.lock(); anchor && !anchor->IsDestroyed())
        return anchor->GetTransform().LocalToWorldMatrix();
    return GetTransform().LocalToWorldMatrix();
}

void Cloth::SetSphereColliders(std::vector<ClothSphereColliderPair> spheres) { _spheres = std::move(spheres); }

void Cloth::AddSphereCollider(SphereCollider& sphere) { _spheres.push_back({Ref<SphereCollider>(&sphere), {}}); }

bool Cloth::RemoveSphereCollider(SphereCollider& sphere) {
    const auto before = _spheres.size();
    // A match on either side drops the whole pair, so the other sphere of that pair goes with it.
    std::erase_if(_spheres, [&](const ClothSphereColliderPair& p) {
        return p.first.Get() == &sphere || p.second.Get() == &sphere;
    });
    return _spheres.size() != before;
}

bool Cloth::IsAnchored(int node) const { return node >= 0 && node < _anchoredCount; }

std::vector<glm::vec3> Cloth::LocalNodePositions() const {
    return LocalNodePositions(GetTransform().WorldToLocalMatrix());
}

std::vector<glm::vec3> Cloth::LocalNodePositions(const glm::mat4& toLocal) const {
    std::vector<glm::vec3> out;
    out.reserve(_positions.size());
    for (const glm::vec3& p : _positions) out.emplace_back(toLocal * glm::vec4(p, 1.0f));
    return out;
}

// Step does nothing while the flag is down, and the next BeforeStep starts again from rest unless
// the net is waking from sleep.
void Cloth::StopStepping() { _stepping = false; }

// `_anchorTargets` is not updated during sleep, so slow drift adds up: an anchor creeping 0.2 mm a
// step wakes the net once it is more than 1 mm from where it fell asleep.
bool Cloth::StaysAsleep(const glm::mat4& anchor, float dt) const {
    for (int i = 0; i < _anchoredCount; ++i) {
        const glm::vec3 target = glm::vec3(anchor * glm::vec4(_rest[static_cast<size_t>(i)], 1.0f));
        if (glm::distance(target, _anchorTargets[static_cast<size_t>(i)]) > STILL_MOVE) return false;
    }
    return !SphereNear(dt);
}

// Tests against the bounding sphere that UpdateSleep stored. With bounds 0.3, sphere radius 0.12,
// thickness 0.01, speed 10 and dt 0.02, the reach is 0.3 + 0.12 + 0.01 + 0.25 + 0.4 = 1.08 m.
// Speed counts in any direction, even away from the net.
bool Cloth::SphereNear(float dt) const {
    for (const ClothSphereColliderPair& pair : _spheres)
        for (SphereCollider* s : {pair.first.Get(), pair.second.Get()}) {
            if (!s || !s->IsActiveAndEnabled()) continue;
            const Rigidbody* rb = s->AttachedRigidbody();
            // Two steps of its motion: the sphere must not reach the nodes while they sleep.
            const float reach = _boundsRadius + s->WorldRadius() + _settings.thickness + WAKE_MARGIN +
                                (rb ? 2.0f * glm::length(rb->Velocity()) * dt : 0.0f);
            if (glm::distance(s->WorldCenter(), _boundsCentre) < reach) return true;
        }
    return false;
}

void Cloth::UpdateSleep(float largestMove, float dt) {
    // One step with a larger move starts the count again.
    _stillSteps = largestMove < STILL_MOVE ? _stillSteps + 1 : 0;
    if (_stillSteps < STILL_STEPS) return;
    _boundsCentre = glm::vec3(0.0f);
    for (const glm::vec3& p : _positions) _boundsCentre += p;
    _boundsCentre /= static_cast<float>(_positions.size());
    _boundsRadius = 0.0f;
    for (const glm::vec3& p : _positions) _boundsRadius = std::max(_boundsRadius, glm::distance(p, _boundsCentre));
    // Needs the bounds just computed. While a sphere is near, the count stays up and the test
    // repeats each still step, so the net sleeps as soon as the sphere has left.
    if (SphereNear(dt)) return;
    _sleeping = true; // not stepped from the next step on
    // Waking keeps the net's shape, so left-over velocity would set it moving again.
    for (int i = 0; i < _body->m_nodes.size(); ++i) _body->m_nodes[i].m_v = btVector3(0, 0, 0);
}

void Cloth::BeforeStep(btSoftRigidDynamicsWorld& world, float dt) {
    if (!IsActiveAndEnabled()) {
        StopStepping();
        _sleeping = false; // re-enabled, it starts again from rest
        _stillSteps = 0;
        return;
    }
    const glm::mat4 anchor = AnchorMatrix();
    const auto toWorld = [&](const glm::vec3& p) { return glm::vec3(anchor * glm::vec4(p, 1.0f)); };
    bool waking = false;
    if (_sleeping) {
        // A pending rebuild also ends the sleep, so new settings take effect on a resting net.
        if (!_rebuild && _body && StaysAsleep(anchor, dt)) {
            StopStepping();
            return;
        }
        _sleeping = false;
        _stillSteps = 0;
        // A sleeping net and a disabled one both have `_stepping` down; this tells them apart, so
        // that waking does not snap the net back to rest.
        waking = true;
    }
    if (_rebuild || !_body) {
        StopStepping();
        const ClothSettings& s = _settings;
        auto body = std::make_unique<btSoftBody>(&world.getWorldInfo());
        // Only free nodes share the mass: 5 rows of 12 with mass 0.12 give 0.12 / 48 = 0.0025
        // each. Pinned nodes get mass 0, which Bullet treats as immovable by forces and links.
        const float nodeMass = s.mass / static_cast<float>(_rest.size() - static_cast<size_t>(_anchoredCount));
        // Materials first: nodes take material 0, which this constructor does not create.
        btSoftBody::Material* stretch = body->appendMaterial();
        stretch->m_kLST = s.stiffness;
        stretch->m_kAST = s.stiffness;
        stretch->m_kVST = s.stiffness;
        for (size_t i = 0; i < _rest.size(); ++i)
            body->appendNode(ToBt(toWorld(_rest[i])), IsAnchored(static_cast<int>(i)) ? 0.0f : nodeMass);
        btSoftBody::Material* bend = body->appendMaterial();
        bend->m_kLST = 0.2f * s.stiffness;
        for (const size_t i : _solveOrder) {
            const auto [a, b] = _links[i];
            // Bullet takes a link's rest length from the distance between its nodes at this
            // moment, so all nodes must already stand in the rest pose. The anchor's scale is
            // thereby built into the lengths.
            body->appendLink(a, b, i < _bendLinksFrom ? stretch : bend);
        }
        body->m_cfg.kDP = s.damping;
        body->m_cfg.piterations = 6;
        body->m_cfg.collisions = 0; // spheres are handled in Step; nothing else touches a net
        body->getCollisionShape()->setMargin(std::max(s.thickness, 1e-3f));
        body->setUserPointer(nullptr);
        _body = std::move(body);
        _rebuild = false;
    } else if (!_stepping && !waking) {
        // Re-enabled: start again from the rest pose under the anchor's current place.
        for (size_t i = 0; i < _rest.size(); ++i) {
            btSoftBody::Node& n = _body->m_nodes[static_cast<int>(i)];
            // m_x is the position and m_q the previous one; both are set so that the jump does not
            // remain as motion.
            n.m_x = n.m_q = ToBt(toWorld(_rest[i]));
            n.m_v = btVector3(0, 0, 0);
        }
    }
    _stepping = true;
    // Pinned nodes move to the anchor during the step, so the links feel the ring's motion.
    for (int i = 0; i < _anchoredCount; ++i) {
        const glm::vec3 target = toWorld(_rest[static_cast<size_t>(i)]);
        _anchorTargets[static_cast<size_t>(i)] = target;
        btSoftBody::Node& n = _body->m_nodes[i];
        const btVector3 delta = ToBt(target) - n.m_x;
        // Beyond this distance the velocity would be extreme, 2 m in 0.01 s being 200 m/s, so the
        // pinned node is set down directly.
        if (delta.length() > TELEPORT_DISTANCE) {
            n.m_x = n.m_q = ToBt(target);
            n.m_v = btVector3(0, 0, 0);
        } else {
            // The speed that covers the distance in exactly one step: 0.02 m at dt 0.01 gives 2
            // m/s. dt must be above zero.
            n.m_v = delta / dt;
        }
    }
}

void Cloth::Step(float dt) {
    if (!_stepping || !_body) return;
    // What the soft-rigid world does with its soft bodies each step, for this one alone.
    _body->predictMotion(dt);
    _body->solveConstraints();
    _body->integrateMotion();

    auto& nodes = _body->m_nodes;
    // Puts the pinned nodes exactly on their targets, so that no rounding from the integration
    // builds up.
    for (int i = 0; i < _anchoredCount; ++i) nodes[i].m_x = ToBt(_anchorTargets[static_cast<size_t>(i)]);

    struct Sphere {
        glm::vec3 center, velocity;
        float radius;
    };
    std::vector<Sphere> spheres;
    for (const ClothSphereColliderPair& pair : _spheres)
        for (SphereCollider* s : {pair.first.Get(), pair.second.Get()}) {
            if (!s || !s->IsActiveAndEnabled()) continue;
            const Rigidbody* rb = s->AttachedRigidbody();
            spheres.push_back({s->WorldCenter(), rb ? rb->Velocity() : glm::vec3(0.0f),
                               s->WorldRadius() + _settings.thickness});
        }

    bool exploded = false;
    float largestMove = 0.0f;
    _positions.resize(static_cast<size_t>(nodes.size()));
    for (int i = 0; i < nodes.size(); ++i) {
        btSoftBody::Node& n = nodes[i];
        if (!IsAnchored(i)) {
            for (const Sphere& s : spheres) {
                const glm::vec3 d = ToGlm(n.m_x) - s.center;
                const float distance2 = glm::dot(d, d);
                if (distance2 >= s.radius * s.radius) continue;
                const float distance = std::sqrt(distance2);
                // A node at the very centre goes out along the sphere's motion, or down.
                glm::vec3 normal = distance > 1e-6f ? d / distance
                                   : glm::dot(s.velocity, s.velocity) > 1e-12f ? glm::normalize(s.velocity)
                                                                             : glm::vec3(0, -1, 0);
                // Moves the node out to the surface plus thickness: with radius 0.13, a node 0.10
                // from the centre ends 0.13 from it along the same line.
                n.m_x = ToBt(s.center + normal * s.radius);
                const glm::vec3 v = ToGlm(n.m_v);
                // Negative when node and sphere close in on each other. Only that part is removed,
                // so nodes still slide along the surface. A sphere falling at 3 m/s onto a still
                // node below it gives -3, and the node leaves with the sphere's 3 m/s downwards.
                const float approach = glm::dot(v - s.velocity, normal);
                if (approach < 0.0f) n.m_v = ToBt(v - approach * normal);
            }
        }
        const glm::vec3 x = ToGlm(n.m_x);
        // Needs its own test: std::max keeps the old value when the distance is NaN, so a bad node
        // would not show in largestMove.
        if (!Finite(x)) exploded = true;
        // Compared before `_positions` is overwritten, so it measures this step's move. Pinned
        // nodes count too, and a moving anchor keeps the net awake.
        largestMove = std::max(largestMove, glm::distance(x, _positions[static_cast<size_t>(i)]));
        _positions[static_cast<size_t>(i)] = x;
    }
    ++_revision;
    if (exploded) {
        Log::Warning("cloth on '" + GetGameObject().Name() + "': simulation blew up; reset to rest");
        const glm::mat4 anchor = AnchorMatrix();
        for (int i = 0; i < nodes.size(); ++i) {
            const glm::vec3 p = glm::vec3(anchor * glm::vec4(_rest[static_cast<size_t>(i)], 1.0f));
            nodes[i].m_x = nodes[i].m_q = ToBt(p);
            nodes[i].m_v = btVector3(0, 0, 0);
            // Written again because the loop above has already copied the bad values.
            _positions[static_cast<size_t>(i)] = p;
        }
        _stillSteps = 0;
        // Skips UpdateSleep, as largestMove means nothing after a reset.
        return;
    }
    UpdateSleep(largestMove, dt);
}

} // namespace engine
