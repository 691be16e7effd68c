#include "PhysicsFixture.h"

#include "engine/physics/Cloth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace physicstest;
using engine::Cloth;
using engine::GameObject;

namespace {

struct Hoop {
    PhysicsScene s;
    GameObject& ring = s.Scene().CreateGameObject("Ring");
    GameObject& net = s.Scene().CreateGameObject("Net", &ring);
    Cloth* cloth = net.AddComponent<Cloth>();

    Hoop() {
        ring.GetTransform().SetPosition({0, 3, 0});
        cloth->Configure({.shape = engine::ClothShape::Cone, .rows = 6, .columns = 12, .topRadius = 0.23f,
                          .bottomRadius = 0.14f, .height = 0.4f});
    }
    float LowestY() const {
        float y = 1e9f;
        for (const glm::vec3& p : cloth->NodePositions()) y = std::min(y, p.y);
        return y;
    }
};

float MaxDistance(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    float d = 0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, glm::distance(a[i], b[i]));
    return d;
}

} // namespace

TEST(Cloth, ConeNetHangsBelowItsAnchorsAndFollowsTheRing) {
    Hoop h;
    ASSERT_EQ(h.cloth->NodeCount(), 72);
    EXPECT_EQ(h.cloth->TriangleIndices().size(), 5u * 12u * 6u) << "two triangles per quad, wrapping round";
    for (uint32_t i : h.cloth->TriangleIndices()) EXPECT_LT(i, 72u);
    h.s.Steps(100);
    const auto& nodes = h.cloth->NodePositions();
    for (int i = 0; i < h.cloth->NodeCount(); ++i) {
        if (h.cloth->IsAnchored(i))
            EXPECT_NEAR(nodes[i].y, 3.0f, 1e-4f);
        else
            EXPECT_LT(nodes[i].y, 3.0f - 0.02f) << "node " << i;
    }
    EXPECT_LT(h.LowestY(), 3.0f - 0.35f) << "hangs its full length";
    EXPECT_GT(h.LowestY(), 3.0f - 0.6f) << "links hold it together";

    // The ring moves and tilts (a shake): the anchors go with it at once, the rest follows.
    h.ring.GetTransform().SetPosition({0.5f, 3.2f, 0});
    h.ring.GetTransform().SetEulerAngles({10, 0, 0});
    h.s.Steps(1);
    for (int i = 0; i < 12; ++i) {
        const glm::vec3 expected = h.net.GetTransform().TransformPoint(h.cloth->RestPosition(i));
        EXPECT_NEAR(glm::distance(h.cloth->NodePositions()[i], expected), 0.0f, 1e-4f);
    }
    h.s.Steps(100);
    EXPECT_GT(h.LowestY(), 3.2f - 0.6f);
    const auto local = h.cloth->LocalNodePositions();
    EXPECT_NEAR(local[0].y, 0.0f, 1e-4f) << "local positions are under the net's own object";
}

TEST(Cloth, BallDroppedThroughPushesNodesAndUnlistedBallsPassUntouched) {
    auto run = [](bool listed, float& closest) {
        Hoop h;
        h.s.world.SetGravity({0, -9.81f, 0});
        h.s.Steps(100); // settle
        const std::vector<glm::vec3> settled = h.cloth->NodePositions();
        GameObject& ball = h.s.Ball("Ball", {0.05f, 3.4f, 0}, 0.12f);
        auto* sphere = ball.GetComponent<engine::SphereCollider>();
        if (listed) h.cloth->AddSphereCollider(*sphere);
        closest = 1e9f;
        float pushed = 0;
        for (int i = 0; i < 40; ++i) {
            h.s.Steps(1);
            pushed = std::max(pushed, MaxDistance(settled, h.cloth->NodePositions()));
            const glm::vec3 c = sphere->WorldCenter();
            for (const glm::vec3& p : h.cloth->NodePositions()) closest = std::min(closest, glm::distance(p, c));
        }
        EXPECT_LT(Y(ball), 2.0f) << "the net does not catch the ball";
        if (listed) {
            EXPECT_TRUE(h.cloth->RemoveSphereCollider(*sphere));
            EXPECT_TRUE(h.cloth->SphereColliders().empty());
        }
        return pushed;
    };
    float closestListed = 0, closestUnlisted = 0;
    const float pushedListed = run(true, closestListed);
    const float pushedUnlisted = run(false, closestUnlisted);
    EXPECT_GT(pushedListed, 0.03f) << "the ball pushes the net aside";
    EXPECT_GE(closestListed, 0.12f) << "no node ends a step inside the ball";
    EXPECT_LT(pushedUnlisted, 1e-3f) << "a sphere not in the list passes through";
    EXPECT_LT(closestUnlisted, 0.12f);
}

TEST(Cloth, DestroyedSphereInTheListIsSkipped) {
    Hoop h;
    GameObject& ball = h.s.Ball("Ball", {0, 3.3f, 0}, 0.12f);
    h.cloth->AddSphereCollider(*ball.GetComponent<engine::SphereCollider>());
    h.s.Steps(5);
    h.s.Scene().DestroyImmediate(ball);
    h.s.Steps(5);
    ASSERT_EQ(h.cloth->SphereColliders().size(), 1u);
    EXPECT_EQ(h.cloth->SphereColliders()[0].first.Get(), nullptr);
}

TEST(Cloth, RestingNetSleepsInItsPoseAndWakesForTheRingOrABall) {
    Hoop h;
    h.s.Steps(300);
    ASSERT_TRUE(h.cloth->IsSleeping()) << "a net nothing touches comes to rest";
    const std::vector<glm::vec3> rested = h.cloth->NodePositions();
    const auto revision = h.cloth->PositionsRevision();
    h.s.Steps(50);
    EXPECT_EQ(h.cloth->PositionsRevision(), revision) << "asleep, its nodes stay put";

    // A listed ball far away leaves it asleep; dropped through the ring, it wakes the net in time.
    GameObject& ball = h.s.Ball("Ball", {3, 3.4f, 0}, 0.12f);
    auto* sphere = ball.GetComponent<engine::SphereCollider>();
    h.cloth->AddSphereCollider(*sphere);
    h.s.Steps(1);
    EXPECT_TRUE(h.cloth->IsSleeping());
    ball.GetTransform().SetPosition({0.05f, 3.4f, 0});
    float closest = 1e9f, pushed = 0;
    for (int i = 0; i < 40; ++i) {
        h.s.Steps(1);
        pushed = std::max(pushed, MaxDistance(rested, h.cloth->NodePositions()));
        for (const glm::vec3& p : h.cloth->NodePositions()) closest = std::min(closest, glm::distance(p, sphere->WorldCenter()));
    }
    EXPECT_GT(pushed, 0.03f);
    EXPECT_GE(closest, 0.12f) << "no node ends a step inside the ball";

    // Back at rest, the ring moving wakes it and the net follows.
    h.s.Scene().DestroyImmediate(ball);
    h.s.Steps(300);
    ASSERT_TRUE(h.cloth->IsSleeping());
    h.ring.GetTransform().SetPosition({0.3f, 3, 0});
    h.s.Steps(1);
    EXPECT_FALSE(h.cloth->IsSleeping());
    EXPECT_NEAR(h.cloth->NodePositions()[0].x, rested[0].x + 0.3f, 1e-4f);
    h.s.Steps(300);
    EXPECT_TRUE(h.cloth->IsSleeping());
    EXPECT_LT(MaxDistance(rested, h.cloth->NodePositions()), 0.3f + 0.01f) << "the same pose, moved";
}

// A net falls asleep before its last swing has died away; the pose it keeps must stay within
// 4 mm (under half a pixel at the game's camera) of the one it settles to when kept awake.
TEST(Cloth, SleepingPoseIsWithinFourMillimetresOfTheSettledOne) {
    Hoop sleeper, awake;
    for (Hoop* h : {&sleeper, &awake}) {
        h->s.world.SetGravity({0, -9.81f, 0});
        h->s.Steps(300);
        // A ball dropped through sets it swinging.
        GameObject& ball = h->s.Ball("Ball", {0.05f, 3.4f, 0}, 0.12f);
        h->cloth->AddSphereCollider(*ball.GetComponent<engine::SphereCollider>());
    }
    // A still sphere beside the net, close enough to keep it awake and touching no node.
    GameObject& keeper = awake.s.Ball("Keeper", {0.4f, 2.8f, 0}, 0.05f, true);
    awake.cloth->AddSphereCollider(*keeper.GetComponent<engine::SphereCollider>());
    int stepsToSleep = 0;
    while ((stepsToSleep < 10 || !sleeper.cloth->IsSleeping()) && stepsToSleep < 600) { // woken by the ball first
        sleeper.s.Steps(1);
        awake.s.Steps(1);
        ++stepsToSleep;
    }
    ASSERT_TRUE(sleeper.cloth->IsSleeping());
    EXPECT_EQ(MaxDistance(sleeper.cloth->NodePositions(), awake.cloth->NodePositions()), 0.0f)
        << "the same motion until it sleeps";
    const std::vector<glm::vec3> slept = sleeper.cloth->NodePositions();
    awake.s.Steps(600);
    ASSERT_FALSE(awake.cloth->IsSleeping());
    EXPECT_LT(MaxDistance(slept, awake.cloth->NodePositions()), 0.004f);
}

// The net never enters the Bullet world: bodies around it move bit for bit as they would
// without it. (In the broadphase its bounds, though never paired, reshaped the tree, which
// reordered the pairs of a pile of balls and so their contacts.)
TEST(Cloth, BodiesAroundTheNetMoveExactlyAsWithoutIt) {
    const auto run = [](bool withNet) {
        PhysicsScene s;
        s.world.SetGravity({0, -9.81f, 0});
        s.Floor();
        GameObject& ring = s.Scene().CreateGameObject("Ring");
        ring.GetTransform().SetPosition({0, 3, 0});
        if (withNet) {
            auto* net = s.Scene().CreateGameObject("Net", &ring).AddComponent<Cloth>();
            net->Configure({.rows = 6, .columns = 12, .height = 0.4f});
        }
        s.Box("Ledge", {0, 2.45f, 0}, {0.6f, 0.1f, 0.6f}); // inside the hanging net
        std::vector<GameObject*> balls;
        for (int i = 0; i < 8; ++i)
            balls.push_back(&s.Ball("Ball", {0.05f * static_cast<float>(i % 3) - 0.05f, 2.7f + 0.26f * static_cast<float>(i),
                                             0.03f * static_cast<float>(i % 2)}));
        std::vector<glm::vec3> path;
        for (int step = 0; step < 300; ++step) {
            // The ring shakes, so the net's bounds change every step.
            ring.GetTransform().SetPosition({0.05f * std::sin(0.3f * static_cast<float>(step)), 3, 0});
            s.Steps(1);
            for (GameObject* ball : balls) path.push_back(ball->GetTransform().Position());
        }
        return path;
    };
    const std::vector<glm::vec3> without = run(false), with = run(true);
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i) ASSERT_EQ(with[i], without[i]) << "step " << i / 8 << ", ball " << i % 8;
}
