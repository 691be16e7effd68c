#pragma once
// A net or flag on a Bullet soft body. The first row of nodes is pinned to an anchor
// object (by default the cloth's own object, usually a child of the ring) and follows it
// when it moves or shakes; the rest hangs under gravity and is pushed out of the listed
// sphere colliders (and of nothing else), as the game's engine does with its cloth.
//
// Sphere contacts are resolved by projecting nodes out of each sphere after the step rather
// than through Bullet's soft-rigid contacts: those couple both ways (the net would brake the
// ball, which the game does not expect) and sample a coarse distance field around a small
// ball. Bullet still integrates the nodes and solves the links, but the soft body is stepped
// on its own, never added to the Bullet world: in its broadphase the net's moving bounds,
// though never paired, reshaped the tree, which reordered the pairs and contacts of the
// bodies around it, so the rigid game depended on every bit of the net. Now it depends on none.
//
// A net that has come to rest sleeps: it is no longer stepped (its solver was most of a
// headless frame) and keeps its pose until its anchor moves or a listed sphere comes near.
// Resting means no node moved more than 1 mm a step for 8 steps: the swing left then ends
// within 4 mm of the pose it stops in, under half a pixel at the game's camera.
#include "engine/core/Component.h"
#include "engine/physics/SphereCollider.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class btSoftBody;
class btSoftRigidDynamicsWorld;

namespace engine {

class PhysicsWorld;

enum class ClothShape : int {
    Rectangle = 0, // a sheet in the local XY plane hanging from its top edge (local +Y)
    Cone = 1,      // a tube of rings under the anchor ring, narrowing from top to bottom
};

struct ClothSettings {
    ClothShape shape = ClothShape::Cone;
    int rows = 7;               // rings of a cone, rows of a rectangle (row 0 is anchored)
    int columns = 16;           // nodes per ring or per row
    float topRadius = 0.23f;    // cone: radius of the anchored ring (local units)
    float bottomRadius = 0.14f; // cone: radius of the lowest ring
    float width = 1.0f;         // rectangle: width along local X
    float height = 0.45f;       // cone and rectangle: drop from the top row to the last one
    float mass = 0.08f;         // kilograms over the whole net
    float stiffness = 0.9f;     // link stiffness in (0, 1]
    float damping = 0.05f;      // velocity damping in [0, 1)
    float thickness = 0.01f;    // metres kept between a node and a sphere's surface
};

// The game's pair of sphere colliders for its cloth; a pair with only `first` is a sphere.
// A full pair is treated as two spheres (no capsule between them).
struct ClothSphereColliderPair {
    Ref<SphereCollider> first;
    Ref<SphereCollider> second;
};

class Cloth : public Component {
public:
    Cloth();
    ~Cloth() override;

    // Rebuilds the net in its rest pose; bad values are logged and clamped.
    void Configure(const ClothSettings& settings);
    const ClothSettings& Settings() const { return _settings; }
    // The object whose transform carries the anchored row; nullptr restores the own object.
    void SetAnchor(GameObject* anchor);

    std::vector<ClothSphereColliderPair> SphereColliders() const { return _spheres; }
    void SetSphereColliders(std::vector<ClothSphereColliderPair> spheres);
    void AddSphereCollider(SphereCollider& sphere);
    bool RemoveSphereCollider(SphereCollider& sphere); // removes every pair holding it

    // Node positions in world space, refreshed after each step; and in the cloth object's
    // local space, for a mesh drawn under that object.
    const std::vector<glm::vec3>& NodePositions() const { return _positions; }
    std::vector<glm::vec3> LocalNodePositions() const;
    std::vector<glm::vec3> LocalNodePositions(const glm::mat4& worldToLocal) const; // as of that place
    // Three indices per triangle into NodePositions(), wound consistently.
    const std::vector<uint32_t>& TriangleIndices() const { return _indices; }
    int NodeCount() const { return static_cast<int>(_rest.size()); }
    bool IsAnchored(int node) const;
    // Resting, out of the solver (see the top of this file).
    bool IsSleeping() const { return _sleeping; }
    // Changes whenever NodePositions() do, so a mesh that follows them can skip still frames.
    std::uint64_t PositionsRevision() const { return _revision; }
    // Rest position of a node in the anchor's local space.
    glm::vec3 RestPosition(int node) const { return _rest.at(static_cast<size_t>(node)); }

    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;

    void BuildRest();
    void PlaceAtRest(); // world positions of the rest pose under the anchor
    void Unregister();
    glm::mat4 AnchorMatrix() const;
    // Called by the world before and after its rigid step: anchors and waking, then the
    // net's own step and the sphere pushes.
    void BeforeStep(btSoftRigidDynamicsWorld& world, float dt);
    void Step(float dt);
    void StopStepping();
    // Sleeping: true while nothing moves the anchor or comes near, else wakes the net.
    bool StaysAsleep(const glm::mat4& anchor, float dt) const;
    bool SphereNear(float dt) const; // a listed sphere within reach of the resting net
    void UpdateSleep(float largestMove, float dt);

    ClothSettings _settings;
    std::weak_ptr<GameObject> _anchor; // empty: the own object
    std::vector<ClothSphereColliderPair> _spheres;
    std::vector<glm::vec3> _rest; // anchor-local
    std::vector<glm::vec3> _positions;
    std::vector<uint32_t> _indices;
    std::vector<std::pair<int, int>> _links; // stretch links, then bending ones from _bendLinksFrom
    size_t _bendLinksFrom = 0;
    std::vector<size_t> _solveOrder; // indices into _links as Bullet gets them (internal/LinkOrder.h)
    int _anchoredCount = 0; // the first nodes, row 0
    std::vector<glm::vec3> _anchorTargets; // world positions of the anchored nodes this step

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btSoftBody> _body;
    bool _stepping = false; // stepped by the world (awake, active and built)
    bool _rebuild = true;
    bool _sleeping = false;
    int _stillSteps = 0;        // consecutive steps in which no node moved beyond the threshold
    glm::vec3 _boundsCentre{0}; // around the nodes when the net fell asleep
    float _boundsRadius = 0.0f;
    std::uint64_t _revision = 0;
};

} // namespace engine
