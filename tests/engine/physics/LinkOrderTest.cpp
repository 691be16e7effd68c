// The cloth's link order: waves of independent links must leave Bullet's solver with the very
// same node positions as the natural order.
#include "engine/physics/internal/LinkOrder.h"

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <set>

using engine::physics_internal::IndependentWaves;

namespace {

using Links = std::vector<std::pair<int, int>>;

// A cone net as the game builds it: rings of 16 nodes, stretch, shear and bending links.
struct Net {
    static constexpr int ROWS = 7, COLS = 16;
    Links links;
    Net() {
        // Columns wrap, so the neighbour of column 15 is column 0 and the rings close. Rows do not
        // wrap, so callers must keep r in range themselves.
        auto at = [](int r, int c) { return r * COLS + c % COLS; };
        for (int r = 0; r < ROWS; ++r)
            for (int c = 0; c < COLS; ++c) {
                // The top ring gets no links along itself because its nodes are pinned. The other
                // six rings give 6 * 16 links, and the three links down from each of the upper six
                // rows give 6 * 16 * 3, so this loop adds 384.
                if (r > 0) links.emplace_back(at(r, c), at(r, c + 1));
                if (r + 1 < ROWS)
                    links.insert(links.end(), {{at(r, c), at(r + 1, c)},
                                               {at(r, c), at(r + 1, c + 1)},
                                               {at(r, c + 1), at(r + 1, c)}});
            }
        // Bending links need a loop of their own so that they all follow the first 384; Simulate
        // picks the material from that boundary. They add 96 + 80 = 176, for 560 in total.
        for (int r = 0; r < ROWS; ++r)
            for (int c = 0; c < COLS; ++c) {
                if (r > 0) links.emplace_back(at(r, c), at(r, c + 2));
                if (r + 2 < ROWS) links.emplace_back(at(r, c), at(r + 2, c));
            }
    }
};

// Steps a net hung from its swinging top ring with the links in the given order.
std::vector<btVector3> Simulate(const Links& links, const std::vector<size_t>& order, int steps) {
    btSoftBodyRigidBodyCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.getWorldInfo().m_gravity = btVector3(0, -9.81f, 0);
    btSoftBody body(&world.getWorldInfo());
    btSoftBody::Material* stretch = body.appendMaterial();
    std::vector<btVector3> ring;
    for (int r = 0; r < Net::ROWS; ++r)
        for (int c = 0; c < Net::COLS; ++c) {
            const float radius = 0.23f - 0.015f * r, angle = 6.2831853f * c / Net::COLS;
            const btVector3 p(radius * std::cos(angle), 3.0f - 0.07f * r, radius * std::sin(angle));
            // A mass of 0 pins a node in Bullet: the solver does not move it, and only the
            // velocity set in the loop below does.
            body.appendNode(p, r == 0 ? 0.0f : 0.001f);
            if (r == 0) ring.push_back(p);
        }
    btSoftBody::Material* bend = body.appendMaterial();
    bend->m_kLST = 0.2f;
    // The material depends on the link's index in the original list, not its place in the order,
    // so a link keeps its stiffness however the list is rearranged.
    for (size_t i : order) body.appendLink(links[i].first, links[i].second, i < 6 * 16 * 4 ? stretch : bend);
    body.m_cfg.piterations = 6;
    body.m_cfg.collisions = 0;
    world.addSoftBody(&body);
    for (int s = 0; s < steps; ++s) {
        // The pinned ring is steered by velocity: the distance to the target divided by the 0.02 s
        // step brings each node there in one step.
        const btVector3 shake(0.03f * std::sin(0.3f * s), 0.02f * std::cos(0.2f * s), 0);
        for (int i = 0; i < Net::COLS; ++i)
            body.m_nodes[i].m_v = (ring[i] + shake - body.m_nodes[i].m_x) / 0.02f;
        // With zero substeps allowed, Bullet advances by exactly the time given instead of
        // splitting it into fixed steps.
        world.stepSimulation(0.02f, 0, 0.02f);
    }
    std::vector<btVector3> out;
    for (int i = 0; i < body.m_nodes.size(); ++i) out.push_back(body.m_nodes[i].m_x);
    // The body is a local declared after the world and is destroyed first, so the world must let
    // go of it here.
    world.removeSoftBody(&body);
    return out;
}

} // namespace

TEST(LinkOrder, WavesKeepTheOrderOfLinksSharingANodeAndNoWaveSharesOne) {
    const Links net = Net().links;
    const Links chain{{0, 1}, {1, 2}, {2, 3}, {5, 6}, {0, 3}};
    for (const Links& links : {net, chain, Links{}}) {
        const std::vector<size_t> order = IndependentWaves(links, 112);
        ASSERT_EQ(std::set<size_t>(order.begin(), order.end()).size(), links.size()) << "a permutation";
        std::vector<size_t> position(links.size());
        // Inverts the order: position[i] is the place at which link i is solved.
        for (size_t p = 0; p < order.size(); ++p) position[order[p]] = p;
        auto share = [&](size_t i, size_t j) {
            return links[i].first == links[j].first || links[i].first == links[j].second ||
                   links[i].second == links[j].first || links[i].second == links[j].second;
        };
        for (size_t i = 0; i < links.size(); ++i)
            for (size_t j = i + 1; j < links.size(); ++j)
                if (share(i, j)) {
                    // The solver moves both nodes of a link at once, so the later of two links
                    // sharing a node works from what the earlier one left. Swapping them would
                    // change the result.
                    EXPECT_LT(position[i], position[j]) << "links " << i << " and " << j;
                }
    }
    // Links 0 and 3 share nothing and form the first wave. Link 1 waits for 0, link 2 for 1, and
    // link 4 touches nodes 0 and 3, so it waits for both 0 and 2.
    EXPECT_EQ(IndependentWaves(chain, 7), (std::vector<size_t>{0, 3, 1, 2, 4}));
    // Neighbours in the order that share a node wait for each other: the waves have far fewer.
    auto dependentNeighbours = [&](const std::vector<size_t>& order) {
        int count = 0;
        for (size_t p = 1; p < order.size(); ++p) {
            const auto& a = net[order[p - 1]];
            const auto& b = net[order[p]];
            count += a.first == b.first || a.first == b.second || a.second == b.first || a.second == b.second;
        }
        return count;
    };
    std::vector<size_t> natural(net.size());
    std::iota(natural.begin(), natural.end(), size_t{0});
    // Doubling the left side demands that the waves have fewer than half as many such neighbours
    // as the natural order.
    EXPECT_LT(2 * dependentNeighbours(IndependentWaves(net, 112)), dependentNeighbours(natural));
}

TEST(LinkOrder, BulletSolvesTheWavesToTheSameBitsAsTheNaturalOrder) {
    const Links links = Net().links;
    std::vector<size_t> natural(links.size());
    std::iota(natural.begin(), natural.end(), size_t{0});
    const auto expected = Simulate(links, natural, 120);
    const auto actual = Simulate(links, IndependentWaves(links, 112), 120);
    ASSERT_EQ(actual.size(), expected.size());
    float moved = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        // Compares the bits of x, y and z only, leaving out the fourth component that btVector3
        // carries as padding.
        EXPECT_EQ(std::memcmp(&actual[i], &expected[i], 3 * sizeof(float)), 0) << "node " << i;
        moved = std::max(moved, std::abs(actual[i].y() - 3.0f));
    }
    EXPECT_GT(moved, 0.3f) << "the net hung and swung";
}
