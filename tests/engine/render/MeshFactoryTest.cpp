/*
 * Checks the geometry of generated meshes by measuring it, not by comparing vertex lists. Closed
 * shapes go through a parameterised test that combines edge matching, signed volume and normals,
 * since each catches faults the others let through. Flat shapes, the net grid and sub-meshes have
 * their own tests of facing, node order and index ranges. The last test compares each coarser
 * detail level with the exact distance to the smooth surface, and checks which level is picked for
 * a given allowed error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/render/MeshFactory.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265f;

// Signed volume by the divergence theorem: positive only when every face winds outwards.
float SignedVolume(const Mesh& mesh) {
    const auto& p = mesh.Positions();
    const auto& idx = mesh.Indices();
    // Each triangle adds the signed volume of the tetrahedron it forms with the origin: corners
    // (1,0,0), (0,1,0), (0,0,1) give 1/6. On a closed mesh the parts outside the shape cancel, so
    // the origin need not lie inside.
    double v = 0;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
        v += glm::dot(p[idx[t]], glm::cross(p[idx[t + 1]], p[idx[t + 2]])) / 6.0;
    return static_cast<float>(v);
}

// Every edge (between welded positions) must be shared by exactly two triangles, once in each
// direction: the surface is closed and consistently wound. Degenerate pole triangles are skipped.
bool ClosedAndConsistent(const Mesh& mesh, std::string* why) {
    using Key = std::tuple<long, long, long>;
    // Positions are rounded to a grid of 0.0001, so vertices duplicated along a uv seam or a hard
    // edge become one key despite float noise: 0.5 and 0.50001 both give 5000.
    auto key = [](glm::vec3 v) {
        return Key{std::lround(v.x * 1e4f), std::lround(v.y * 1e4f), std::lround(v.z * 1e4f)};
    };
    std::map<std::pair<Key, Key>, int> directed;
    const auto& p = mesh.Positions();
    const auto& idx = mesh.Indices();
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        Key k[3] = {key(p[idx[t]]), key(p[idx[t + 1]]), key(p[idx[t + 2]])};
        // A triangle with two equal corners would add its remaining edge in both directions, and
        // the real neighbours along that edge would then seem to use it twice.
        if (k[0] == k[1] || k[1] == k[2] || k[0] == k[2])
            continue;
        for (int e = 0; e < 3; ++e)
            directed[{k[e], k[(e + 1) % 3]}] += 1;
    }
    for (const auto& [edge, count] : directed) {
        // Neighbours wound alike run along their shared edge in opposite directions, so a count of
        // 2 means a flipped triangle or a third one on the same edge.
        if (count != 1) {
            *why = "an edge is used twice in the same direction";
            return false;
        }
        if (!directed.count({edge.second, edge.first})) {
            *why = "an edge has no opposite (hole)";
            return false;
        }
    }
    // A mesh with no triangles also gets here; the volume check in the calling test is what
    // rejects it.
    return true;
}

struct ShapeCase {
    const char* name;
    // A function rather than a mesh, so that the shape is built when its test runs and not when
    // the cases are registered.
    std::function<std::shared_ptr<Mesh>()> make;
    float volume;    // analytic, of the smooth shape
    float tolerance; // relative, for the faceted approximation
};

class ClosedShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ClosedShapes, AreClosedOutwardWithUnitNormalsAndRightVolume) {
    const ShapeCase& c = GetParam();
    auto mesh = c.make();
    ASSERT_GT(mesh->VertexCount(), 0u);
    ASSERT_EQ(mesh->Indices().size() % 3, 0u);
    // These asserts come first because the helpers and loops below use the indices on the position
    // and normal arrays without a range check.
    for (std::uint32_t i : mesh->Indices())
        ASSERT_LT(i, mesh->VertexCount());
    ASSERT_EQ(mesh->Normals().size(), mesh->VertexCount());
    for (const glm::vec3& n : mesh->Normals())
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);

    std::string why;
    EXPECT_TRUE(ClosedAndConsistent(*mesh, &why)) << c.name << ": " << why;
    // The sign matters as well as the size: a closed mesh turned inside out passes the edge check
    // but has a negative volume here.
    EXPECT_NEAR(SignedVolume(*mesh), c.volume, c.volume * c.tolerance) << c.name;

    // Vertex normals agree with the faces they belong to (no inverted shading).
    const auto& p = mesh->Positions();
    const auto& n = mesh->Normals();
    const auto& idx = mesh->Indices();
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const glm::vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
        // The cross product's length is twice the triangle's area; collapsed pole triangles have
        // no direction to compare.
        if (glm::length(face) < 1e-7f)
            continue;
        // Smooth normals lean away from the flat facet, so just the side is tested: less than 90
        // degrees apart.
        for (int k = 0; k < 3; ++k)
            ASSERT_GT(glm::dot(face, n[idx[t + k]]), 0.0f) << c.name << " triangle " << t / 3;
    }
}

// The capsule's length of 2 includes its caps, which leaves 2 - 2 * 0.5 = 1 for the straight part:
// 0.785 + 0.524 = 1.309. Facets cut inside the curve, so volumes come out a little low: a 48-sided
// cylinder loses about 0.3 percent, within its 1 percent.
INSTANTIATE_TEST_SUITE_P(
    Primitives, ClosedShapes,
    ::testing::Values(
        ShapeCase{"box",
                  [] {
                      return MeshFactory::Box({1, 2, 3});
                  },
                  6.0f, 1e-4f},
        ShapeCase{"sphere", [] { return MeshFactory::Sphere(0.5f, 48, 24); }, 4.0f / 3 * kPi * 0.125f, 0.02f},
        ShapeCase{"cylinder", [] { return MeshFactory::Cylinder(0.5f, 2.0f, 48); }, kPi * 0.25f * 2, 0.01f},
        ShapeCase{"capsule", [] { return MeshFactory::Capsule(0.5f, 2.0f, 48, 12); },
                  kPi * 0.25f * 1.0f + 4.0f / 3 * kPi * 0.125f, 0.02f},
        ShapeCase{"torus", [] { return MeshFactory::Torus(0.5f, 0.1f, 64, 24); }, 2 * kPi* kPi * 0.5f * 0.01f,
                  0.02f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshFactory, FlatShapesFaceTheirDocumentedWayAndMatchTheEngineSizes) {
    auto plane = MeshFactory::Plane(10, 10, 4, 3);
    // Four by three cells need one more vertex than cells each way, and each cell is split into
    // two triangles.
    EXPECT_EQ(plane->VertexCount(), 5u * 4u);
    EXPECT_EQ(plane->TriangleCount(), 4u * 3u * 2u);
    EXPECT_FLOAT_EQ(plane->GetBounds().Size().x, 10.0f);
    EXPECT_FLOAT_EQ(plane->GetBounds().Size().z, 10.0f);
    auto quad = MeshFactory::Quad();
    for (auto* m : {plane.get(), quad.get()}) {
        const glm::vec3 expected = m == plane.get() ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
        const auto& p = m->Positions();
        const auto& idx = m->Indices();
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec3 face =
                glm::normalize(glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]));
            EXPECT_NEAR(glm::dot(face, expected), 1.0f, 1e-5f) << m->Name();
        }
    }
    // Built-in sizes: unit box, sphere of diameter 1, cylinder 2 high.
    EXPECT_NEAR(MeshFactory::Box()->GetBounds().Size().y, 1.0f, 1e-6f);
    EXPECT_NEAR(MeshFactory::Sphere()->GetBounds().Size().y, 1.0f, 1e-5f);
    EXPECT_NEAR(MeshFactory::Cylinder()->GetBounds().Size().y, 2.0f, 1e-5f);
    // The height counts the round caps, so it is 2 in all and not 2 plus two radii.
    EXPECT_NEAR(MeshFactory::Capsule()->GetBounds().Size().y, 2.0f, 1e-5f);
}

TEST(MeshFactory, NetGridFollowsNodesIncludingItsSeam) {
    NetGridDef def;
    def.rows = 4;
    def.columns = 8;
    auto net = MeshFactory::NetGrid(def);
    ASSERT_EQ(net->VertexCount(), 4u * 9u); // one seam column per ring
    EXPECT_EQ(net->TriangleCount(), 3u * 8u * 2u);
    EXPECT_TRUE(net->Dynamic());

    // Push every node outwards by 0.1 and drop the whole net by 1 m.
    std::vector<glm::vec3> nodes;
    // Nodes come ring by ring with 8 per ring, while the mesh stores 9, the last repeating column
    // 0. Hence the stride of 9 on the mesh side and 8 on the node side.
    for (int r = 0; r < def.rows; ++r)
        for (int c = 0; c < def.columns; ++c)
            nodes.push_back(net->Positions()[r * 9 + c] * 1.5f - glm::vec3(0, 1, 0));
    const auto versionBefore = net->Version();
    MeshFactory::UpdateNetGrid(*net, def, nodes);
    EXPECT_GT(net->Version(), versionBefore);
    for (int r = 0; r < def.rows; ++r) {
        for (int c = 0; c < def.columns; ++c)
            EXPECT_EQ(net->Positions()[r * 9 + c], nodes[r * 8 + c]);
        EXPECT_EQ(net->Positions()[r * 9 + 8], nodes[r * 8]) << "seam vertex of ring " << r;
    }
    for (const glm::vec3& n : net->Normals())
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Welded seam: the seam vertex and column 0 share one normal (no crease down the net).
    EXPECT_EQ(net->Normals()[2 * 9 + 8], net->Normals()[2 * 9]);
    // The same normals a search for equal positions finds.
    Mesh welded("reference");
    welded.SetPositions(net->Positions());
    welded.SetIndices(net->Indices());
    // With true, vertices at equal positions share a normal, which makes this an independent
    // reference for the net's own seam handling.
    welded.RecalculateNormals(true);
    for (std::size_t v = 0; v < welded.VertexCount(); ++v)
        EXPECT_NEAR(glm::distance(net->Normals()[v], welded.Normals()[v]), 0.0f, 1e-5f) << "vertex " << v;

    // Too few nodes (a cloth of another size) leaves the mesh as it was.
    const auto before = net->Positions();
    // The grid needs 4 * 8 = 32 nodes; with 5 the update must change nothing, not even the first
    // ring.
    MeshFactory::UpdateNetGrid(*net, def, std::span<const glm::vec3>(nodes.data(), 5));
    EXPECT_EQ(net->Positions(), before);
}

TEST(Mesh, SubMeshesCoverTheirRangesAndNormalsRecompute) {
    Mesh mesh("two parts");
    const std::vector<glm::vec3> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.SetPositions(p);
    // The two index lists are joined into one: the first takes entries 0 to 2, so the second
    // starts at 3.
    mesh.SetSubMeshes({{0, 1, 2}, {0, 2, 3}});
    ASSERT_EQ(mesh.SubMeshes().size(), 2u);
    EXPECT_EQ(mesh.SubMeshes()[1].firstIndex, 3u);
    EXPECT_EQ(mesh.SubMeshes()[1].indexCount, 3u);
    mesh.RecalculateNormals();
    for (const glm::vec3& n : mesh.Normals())
        EXPECT_NEAR(n.z, 1.0f, 1e-6f);
    EXPECT_EQ(mesh.GetBounds().max, glm::vec3(1, 1, 0));
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Round primitives carry coarser detail levels whose stated error bounds how far their facets
// sag inside the true surface (measured with each shape's distance function at facet centres
// and edge midpoints) without overstating it much; editing the mesh drops them.
TEST(MeshFactory, DetailLevelsStateHowFarTheirFacetsSag) {
    // Distance to the capsule's axis: y is clamped to the straight part, so beyond it the distance
    // is to the centre of a cap. For a length of 3 and radius 0.5 the half straight is 1, and the
    // tip (0, 1.5, 0) gives 0.5, a depth of 0.
    auto segment = [](glm::vec3 p, float halfStraight) {
        return glm::length(p - glm::vec3(0, glm::clamp(p.y, -halfStraight, halfStraight), 0));
    };
    struct Case {
        std::shared_ptr<Mesh> mesh;
        std::function<float(glm::vec3)> inside; // depth below the true surface
    };
    // Each function is 0 on the surface and positive inside. For the torus, (0.6, 0, 0) is 0.1
    // from the ring of radius 0.5, which equals the tube radius, so the depth is 0.
    const Case cases[] = {
        {MeshFactory::Sphere(0.5f, 32, 16), [](glm::vec3 p) { return 0.5f - glm::length(p); }},
        {MeshFactory::Capsule(0.5f, 3.0f, 24, 8), [&](glm::vec3 p) { return 0.5f - segment(p, 1.0f); }},
        {MeshFactory::Cylinder(0.5f, 2.0f, 32),
         [](glm::vec3 p) { return std::min(0.5f - glm::length(glm::vec2(p.x, p.z)), 1.0f - std::abs(p.y)); }},
        {MeshFactory::Torus(0.5f, 0.1f, 48, 12),
         [](glm::vec3 p) { return 0.1f - glm::length(glm::vec2(glm::length(glm::vec2(p.x, p.z)) - 0.5f, p.y)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh->Name());
        const auto& levels = c.mesh->DetailLevels();
        ASSERT_GE(levels.size(), 2u);
        EXPECT_LE(levels[0].mesh->TriangleCount() * 2, c.mesh->TriangleCount());
        // These carry the previous level's figures, starting from the full mesh with no error, so
        // each level must have strictly fewer triangles and a larger error than the one before.
        std::size_t triangles = c.mesh->TriangleCount();
        float error = 0.0f;
        for (const Mesh::DetailLevel& level : levels) {
            EXPECT_LT(level.mesh->TriangleCount(), triangles);
            EXPECT_GT(level.error, error);
            triangles = level.mesh->TriangleCount();
            error = level.error;
            const auto& p = level.mesh->Positions();
            const auto& idx = level.mesh->Indices();
            float sag = 0.0f;
            for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                const glm::vec3 a = p[idx[i]], b = p[idx[i + 1]], d = p[idx[i + 2]];
                // A flat facet is deepest near its middle and a chord at its midpoint: 16 sides at
                // radius 0.5 sag by 0.5 * (1 - cos(11.25 degrees)), about 0.0096.
                for (const glm::vec3& q : {(a + b + d) / 3.0f, (a + b) * 0.5f, (b + d) * 0.5f, (d + a) * 0.5f})
                    sag = std::max(sag, c.inside(q));
            }
            EXPECT_LE(sag, level.error * 1.001f + 1e-6f);
            // An overstated error would keep a finer level in use for longer than the picture
            // needs.
            EXPECT_GE(sag, level.error * 0.4f) << "the error should not be far more than the sag";
        }
        EXPECT_EQ(&c.mesh->Coarsest(0.0f), c.mesh.get());
        // The limit is inclusive: an allowed error equal to a level's own already selects it, and
        // one above them all selects the last.
        EXPECT_EQ(&c.mesh->Coarsest(levels[0].error), levels[0].mesh.get());
        EXPECT_EQ(&c.mesh->Coarsest(1.0f), levels.back().mesh.get());
    }
    EXPECT_TRUE(MeshFactory::Sphere(0.5f, 6, 3)->DetailLevels().empty()) << "already as coarse as it gets";
    EXPECT_TRUE(MeshFactory::Box()->DetailLevels().empty());
    const auto sphere = MeshFactory::Sphere();
    std::vector<glm::vec3> squashed = sphere->Positions();
    for (glm::vec3& p : squashed)
        p.y *= 0.5f;
    // The levels still hold the old round shape, and their errors say nothing about the squashed
    // one.
    sphere->SetPositions(squashed);
    EXPECT_TRUE(sphere->DetailLevels().empty());
}

} // namespace
} // namespace engine
