#pragma once
// Procedural meshes with the sizes of a Unity-style engine's built-in primitives, so scene
// data written for those reads the same: a unit box and a sphere of diameter 1, a cylinder
// and a capsule 2 high and 1 wide, a 10 x 10 plane facing up, a 1 x 1 quad facing -Z.
// All are centred on their origin (the plane and quad lie in it); normals point outwards.
#include <memory>
#include <span>

#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace engine {

struct NetGridDef {
    int rows = 7;     // rings from the top (row 0) down
    int columns = 16; // nodes per ring
    float topRadius = 0.23f;
    float bottomRadius = 0.14f;
    float height = 0.45f; // from the top ring down to the last one (local -Y)
    bool wrap = true;     // a closed tube; false: an open sheet in the XY plane
    float width = 1.0f;   // sheet only
};

class MeshFactory {
  public:
    static std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.0f));
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 32, int rings = 16);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 32);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                         int rings = 8);
    static std::shared_ptr<Mesh> Torus(float majorRadius = 0.5f, float minorRadius = 0.1f,
                                       int majorSegments = 32, int minorSegments = 12);
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisionsX = 1,
                                       int subdivisionsZ = 1);
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);

    // A net: a grid of rows x columns nodes (row-major, the same order as a cloth's nodes)
    // with triangles between them. A wrapped grid gets one extra seam column per row that
    // repeats column 0 so the net texture wraps without a visible seam; update it from node
    // positions with UpdateNetGrid. Uvs advance by 1 per cell (tile a pattern with a repeating
    // texture). Dynamic, double-sided use expected (cull off).
    static std::shared_ptr<Mesh> NetGrid(const NetGridDef& def = {});
    // nodes: rows * columns positions in the mesh's space. Recomputes normals.
    static void UpdateNetGrid(Mesh& mesh, const NetGridDef& def, std::span<const glm::vec3> nodes);
};

} // namespace engine
