#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    // Quad a-b-c-d counter-clockwise seen from outside.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

    std::shared_ptr<Mesh> Build(const char* name, bool dynamic = false) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetDynamic(dynamic);
        mesh->SetPositions(positions);
        mesh->SetNormals(normals);
        mesh->SetUvs(uvs);
        mesh->SetIndices(indices);
        return mesh;
    }
};

// A ring of a surface of revolution around Y: (radius, y) with a profile normal (nr, ny).
void Lathe(Builder& b, const std::vector<glm::vec4>& profile, const std::vector<float>& vs, int segments) {
    // profile[k] = (radius, y, normalRadial, normalY), listed from top to bottom.
    const std::uint32_t base = static_cast<std::uint32_t>(b.positions.size());
    for (std::size_t k = 0; k < profile.size(); ++k) {
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float a = u * 2 * kPi;
            const float cx = std::cos(a), sz = std::sin(a);
            const glm::vec4 p = profile[k];
            glm::vec3 n(p.z * cx, p.w, p.z * sz);
            if (glm::length(n) > 0)
                n = glm::normalize(n);
            b.Add({p.x * cx, p.y, p.x * sz}, n, {u, vs[k]});
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t top0 = base + static_cast<std::uint32_t>(k) * stride + s;
            const std::uint32_t top1 = top0 + 1;
            const std::uint32_t bot0 = top0 + stride;
            const std::uint32_t bot1 = bot0 + 1;
            // With the profile listed top to bottom, (top0, top1, bot1) faces outwards.
            b.Tri(top0, top1, bot1);
            b.Tri(top0, bot1, bot0);
        }
    }
}

void Cap(Builder& b, float radius, float y, bool up, int segments) {
    const glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    const std::uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    const std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / segments * 2 * kPi;
        b.Add({radius * std::cos(a), y, radius * std::sin(a)}, n,
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) {
        const std::uint32_t a = first + s, c = first + s + 1;
        if (up)
            b.Tri(centre, c, a);
        else
            b.Tri(centre, a, c);
    }
}

} // namespace

std::shared_ptr<Mesh> MeshFactory::Box(glm::vec3 size) {
    Builder b;
    const glm::vec3 h = size * 0.5f;
    struct Face {
        glm::vec3 n, u, v; // normal, right, up on the face seen from outside
    };
    const Face faces[6] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const Face& f : faces) {
        // u x v must equal n for counter-clockwise corners; flip u where it does not.
        glm::vec3 u = f.u;
        if (glm::dot(glm::cross(u, f.v), f.n) < 0)
            u = -u;
        const glm::vec3 c = f.n * h;
        const glm::vec3 du = u * h, dv = f.v * h;
        const std::uint32_t a = b.Add(c - du - dv, f.n, {0, 0});
        const std::uint32_t bb = b.Add(c + du - dv, f.n, {1, 0});
        const std::uint32_t cc = b.Add(c + du + dv, f.n, {1, 1});
        const std::uint32_t d = b.Add(c - du + dv, f.n, {0, 1});
        b.Quad(a, bb, cc, d);
    }
    return b.Build("Box");
}

namespace {

std::shared_ptr<Mesh> BuildSphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    Builder b;
    std::vector<glm::vec4> profile;
    std::vector<float> vs;
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / rings;
        const float phi = t * kPi; // 0 at the top
        profile.push_back({radius * std::sin(phi), radius * std::cos(phi), std::sin(phi), std::cos(phi)});
        vs.push_back(1.0f - t);
    }
    Lathe(b, profile, vs, segments);
    // Pole vertices have zero radius; their normal is straight up or down.
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> BuildCylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    Builder b;
    const float h = height * 0.5f;
    Lathe(b, {{radius, h, 1, 0}, {radius, -h, 1, 0}}, {1.0f, 0.0f}, segments);
    Cap(b, radius, h, true, segments);
    Cap(b, radius, -h, false, segments);
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> BuildCapsule(float radius, float height, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    Builder b;
    const float straight = std::max(0.0f, height * 0.5f - radius); // half of the cylinder part
    std::vector<glm::vec4> profile;
    std::vector<float> vs;
    const float total = 2 * straight + kPi * radius;
    auto v = [&](float y) { return total > 0 ? 0.5f + y / (2 * straight + 2 * radius) : 0.5f; };
    for (int r = 0; r <= rings; ++r) { // top hemisphere, pole to equator
        const float phi = static_cast<float>(r) / rings * kPi * 0.5f;
        const float y = straight + radius * std::cos(phi);
        profile.push_back({radius * std::sin(phi), y, std::sin(phi), std::cos(phi)});
        vs.push_back(v(y));
    }
    for (int r = 0; r <= rings; ++r) { // bottom hemisphere, equator to pole
        const float phi = kPi * 0.5f + static_cast<float>(r) / rings * kPi * 0.5f;
        const float y = -straight + radius * std::cos(phi);
        profile.push_back({radius * std::sin(phi), y, std::sin(phi), std::cos(phi)});
        vs.push_back(v(y));
    }
    Lathe(b, profile, vs, segments);
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> BuildTorus(float majorRadius, float minorRadius, int majorSegments,
                                         int minorSegments) {
    majorSegments = std::max(3, majorSegments);
    minorSegments = std::max(3, minorSegments);
    Builder b;
    // Lying in the XZ plane (a hoop's ring). The minor circle's profile runs over the top
    // first, so the same lathe winding faces outwards.
    std::vector<glm::vec4> profile;
    std::vector<float> vs;
    for (int m = 0; m <= minorSegments; ++m) {
        const float t = static_cast<float>(m) / minorSegments;
        const float a = t * 2 * kPi; // 0 at the outer equator, then up over the top
        const float nr = std::cos(a), ny = std::sin(a);
        profile.push_back({majorRadius + minorRadius * nr, minorRadius * ny, nr, ny});
        vs.push_back(t);
    }
    // Lathe expects top-to-bottom listing for outward winding: reverse (inner bottom first is
    // equivalent to walking the circle clockwise in the (r, y) plane).
    std::reverse(profile.begin(), profile.end());
    std::reverse(vs.begin(), vs.end());
    Lathe(b, profile, vs, majorSegments);
    return b.Build("Torus");
}

// Detail levels of a round primitive: its segment counts halved, then quartered, then
// eighthed, down to a floor below which the shape would stop reading as round. Each level's
// error is the sag of its flat facets below the true surface (mesh units).
template <typename Build, typename Error>
std::shared_ptr<Mesh> WithDetailLevels(glm::ivec2 counts, glm::ivec2 floor, Build build, Error error) {
    auto mesh = build(counts);
    for (int shift = 1; shift <= 3; ++shift) {
        const glm::ivec2 coarser = glm::max(floor, glm::ivec2(counts.x >> shift, counts.y >> shift));
        mesh->AddDetailLevel(build(coarser), error(coarser));
    }
    return mesh;
}

// How deep below a sphere of radius r the middle of a facet spanning angles a and b (radians,
// around and along the profile) lies: its diagonal's midpoint, the deepest point.
float Sag(float r, float a, float b = 0.0f) {
    return r * (1.0f - std::sqrt((std::cos(a) + std::cos(b)) * 0.5f));
}

} // namespace

std::shared_ptr<Mesh> MeshFactory::Sphere(float radius, int segments, int rings) {
    return WithDetailLevels(
        {segments, rings}, {6, 3}, [&](glm::ivec2 n) { return BuildSphere(radius, n.x, n.y); },
        [&](glm::ivec2 n) { return Sag(radius, 2 * kPi / n.x, kPi / n.y); });
}

std::shared_ptr<Mesh> MeshFactory::Cylinder(float radius, float height, int segments) {
    return WithDetailLevels(
        {segments, 1}, {6, 1}, [&](glm::ivec2 n) { return BuildCylinder(radius, height, n.x); },
        [&](glm::ivec2 n) { return Sag(radius, 2 * kPi / n.x); });
}

std::shared_ptr<Mesh> MeshFactory::Capsule(float radius, float height, int segments, int rings) {
    return WithDetailLevels(
        {segments, rings}, {6, 1}, [&](glm::ivec2 n) { return BuildCapsule(radius, height, n.x, n.y); },
        [&](glm::ivec2 n) { return Sag(radius, 2 * kPi / n.x, 0.5f * kPi / n.y); });
}

std::shared_ptr<Mesh> MeshFactory::Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
    return WithDetailLevels(
        {majorSegments, minorSegments}, {8, 3},
        [&](glm::ivec2 n) { return BuildTorus(majorRadius, minorRadius, n.x, n.y); },
        [&](glm::ivec2 n) {
            return Sag(majorRadius + minorRadius, 2 * kPi / n.x) + Sag(minorRadius, 2 * kPi / n.y);
        });
}

std::shared_ptr<Mesh> MeshFactory::Plane(float width, float depth, int subdivisionsX, int subdivisionsZ) {
    subdivisionsX = std::max(1, subdivisionsX);
    subdivisionsZ = std::max(1, subdivisionsZ);
    Builder b;
    for (int z = 0; z <= subdivisionsZ; ++z)
        for (int x = 0; x <= subdivisionsX; ++x) {
            const float u = static_cast<float>(x) / subdivisionsX, v = static_cast<float>(z) / subdivisionsZ;
            b.Add({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    const std::uint32_t stride = static_cast<std::uint32_t>(subdivisionsX + 1);
    for (int z = 0; z < subdivisionsZ; ++z)
        for (int x = 0; x < subdivisionsX; ++x) {
            const std::uint32_t a = z * stride + x, c = a + stride;
            // (x, z) -> (x, z+1) -> (x+1, z+1) is counter-clockwise seen from +Y.
            b.Quad(a, c, c + 1, a + 1);
        }
    return b.Build("Plane");
}

std::shared_ptr<Mesh> MeshFactory::Quad(float width, float height) {
    Builder b;
    const float w = width * 0.5f, h = height * 0.5f;
    const glm::vec3 n(0, 0, -1);
    const std::uint32_t a = b.Add({-w, -h, 0}, n, {0, 0});
    const std::uint32_t c = b.Add({w, -h, 0}, n, {1, 0});
    const std::uint32_t d = b.Add({w, h, 0}, n, {1, 1});
    const std::uint32_t e = b.Add({-w, h, 0}, n, {0, 1});
    b.Quad(a, e, d, c); // counter-clockwise seen from -Z
    return b.Build("Quad");
}

std::shared_ptr<Mesh> MeshFactory::NetGrid(const NetGridDef& def) {
    const int rows = std::max(2, def.rows);
    const int cols = std::max(2, def.columns);
    const int stride = def.wrap ? cols + 1 : cols;
    Builder b;
    std::vector<glm::vec3> nodes;
    for (int r = 0; r < rows; ++r) {
        const float t = static_cast<float>(r) / (rows - 1);
        for (int c = 0; c < cols; ++c) {
            if (def.wrap) {
                const float radius = def.topRadius + (def.bottomRadius - def.topRadius) * t;
                const float a = static_cast<float>(c) / cols * 2 * kPi;
                nodes.push_back({radius * std::cos(a), -def.height * t, radius * std::sin(a)});
            } else {
                const float u = static_cast<float>(c) / (cols - 1);
                nodes.push_back({(u - 0.5f) * def.width, -def.height * t, 0});
            }
        }
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < stride; ++c) {
            // One texture tile per cell, so a tiling pattern draws one mesh diamond per cell.
            b.Add(nodes[r * cols + (c % cols)], {0, 1, 0},
                  {static_cast<float>(c), static_cast<float>(rows - 1 - r)});
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < stride; ++c) {
            const std::uint32_t a = r * stride + c, bb = a + 1, d = a + stride, e = d + 1;
            b.Tri(a, bb, e);
            b.Tri(a, e, d);
        }
    auto mesh = b.Build("Net", true);
    mesh->RecalculateNormals(true);
    return mesh;
}

void MeshFactory::UpdateNetGrid(Mesh& mesh, const NetGridDef& def, std::span<const glm::vec3> nodes) {
    const int rows = std::max(2, def.rows);
    const int cols = std::max(2, def.columns);
    const int stride = def.wrap ? cols + 1 : cols;
    if (nodes.size() < static_cast<std::size_t>(rows * cols) ||
        mesh.VertexCount() != static_cast<std::size_t>(rows * stride))
        return;
    // Vertex v shows node NodeOf(v): a wrapped grid repeats column 0 at its seam. Normals are
    // summed per node, which welds the seam without searching for equal positions.
    std::vector<std::size_t> nodeOfVertex; // by rows and columns: no division per lookup
    nodeOfVertex.reserve(static_cast<std::size_t>(rows * stride));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < stride; ++c)
            nodeOfVertex.push_back(static_cast<std::size_t>(r * cols + (c == cols ? 0 : c)));
    const auto nodeOf = [&](std::size_t v) { return nodeOfVertex[v]; };
    std::vector<glm::vec3> positions(static_cast<std::size_t>(rows * stride));
    for (std::size_t v = 0; v < positions.size(); ++v)
        positions[v] = nodes[nodeOf(v)];
    std::vector<glm::vec3> nodeNormals(static_cast<std::size_t>(rows * cols), glm::vec3(0.0f));
    const auto& indices = mesh.Indices();
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::size_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size())
            continue;
        // Unnormalised: its length is twice the triangle's area, which weights the sum.
        const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        nodeNormals[nodeOf(a)] += face;
        nodeNormals[nodeOf(b)] += face;
        nodeNormals[nodeOf(c)] += face;
    }
    std::vector<glm::vec3> normals(positions.size());
    for (std::size_t v = 0; v < normals.size(); ++v) {
        const glm::vec3 n = nodeNormals[nodeOf(v)];
        const float len = glm::length(n);
        normals[v] = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    mesh.SetPositions(positions);
    mesh.SetNormals(normals);
}

} // namespace engine
