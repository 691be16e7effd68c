/*
 * Checks rigid bodies and colliders against values worked out from free fall, drag and impulse.
 * Every test builds its own PhysicsScene as a local, so bodies and world settings do not carry
 * over between tests. Code changes a transform, collider or Rigidbody, Steps advances the
 * simulation by 0.02 s a step, and then positions, velocities and contact probes are compared.
 * Where a value is read before the next step, the test pins what the setter does at once. Expected
 * numbers depend on the step counts, so the two must change together.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/Cloth.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physicstest;
using engine::GameObject;
using engine::Rigidbody;

TEST(Body, SphereDroppedOnBoxFloorComesToRestOnItAndBothSidesHearTheHit) {
    PhysicsScene s;
    GameObject& floor = s.Floor();
    auto* floorProbe = floor.AddComponent<ContactProbe>();
    GameObject& ball = s.Ball("Ball", {0, 2, 0}, 0.5f);
    auto* ballProbe = ball.AddComponent<ContactProbe>();

    // The ball's centre falls from 2 to 0.5, which takes about 0.55 s or 28 steps. The remaining
    // steps let it settle before the rest checks.
    s.Steps(200); // 4 s
    EXPECT_NEAR(Y(ball), 0.5f, 0.02f) << "resting on the floor's top face";
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Velocity().y, 0.0f, 0.05f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 0.0f, 1e-3f);

    EXPECT_EQ(floorProbe->collisions, 1) << "enter once, however long the ball lies there";
    EXPECT_EQ(ballProbe->collisions, 1);
    EXPECT_EQ(ballProbe->lastCollision.gameObject, &floor);
    EXPECT_EQ(floorProbe->lastCollision.gameObject, &ball);
    // A collision names the other side's body, and a static other side has none, so receivers must
    // expect null here.
    EXPECT_EQ(ballProbe->lastCollision.rigidbody, nullptr);
    EXPECT_EQ(floorProbe->lastCollision.rigidbody, ball.GetComponent<Rigidbody>());
    // Normals point from the other side to the receiver; relative velocity is other minus self.
    EXPECT_GT(ballProbe->lastCollision.normal.y, 0.99f);
    EXPECT_LT(floorProbe->lastCollision.normal.y, -0.99f);
    // Seen from the ball this is 0 - (-5.4) = +5.4, and seen from the floor -5.4 - 0 = -5.4.
    EXPECT_GT(ballProbe->lastCollision.relativeVelocity.y, 5.0f) << "fell 1.5 m: about 5.4 m/s";
    EXPECT_LT(floorProbe->lastCollision.relativeVelocity.y, -5.0f);
    EXPECT_NEAR(ballProbe->lastCollision.point.y, 0.0f, 0.05f);
}

TEST(Body, SwitchingToSimulatedMidFlightStartsFromRestWithoutJumping) {
    PhysicsScene s;
    GameObject& ball = s.Ball("Ball", {0, 3, 0}, 0.12f, /*kinematic*/ true);
    auto* rb = ball.GetComponent<Rigidbody>();
    // Scripted flight: code moves the kinematic ball 6 cm per step along +x and up.
    for (int i = 0; i < 20; ++i) {
        // Twenty moves give x = 20 * 0.06 = 1.2 and y = 3 + 20 * 0.02 = 3.4. At 0.02 s a step this
        // is 3 m/s sideways, a speed the body could wrongly keep after the switch.
        ball.GetTransform().Translate({0.06f, 0.02f, 0});
        s.Steps(1);
    }
    const glm::vec3 before = ball.GetTransform().Position();
    EXPECT_NEAR(before.x, 1.2f, 1e-4f) << "a kinematic body follows its transform exactly";
    EXPECT_NEAR(before.y, 3.4f, 1e-4f);

    rb->SetIsKinematic(false);
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.0f)) << "zero at once, not the scripted speed";
    EXPECT_EQ(rb->AngularVelocity(), glm::vec3(0.0f));
    EXPECT_EQ(ball.GetTransform().Position(), before) << "the switch keeps the pose";

    s.Steps(1);
    const glm::vec3 after = ball.GetTransform().Position();
    // A kept 3 m/s would show up here as 0.06 m, far beyond the tolerance.
    EXPECT_NEAR(after.x, before.x, 1e-5f) << "no carried horizontal speed";
    // Gravity is added to the velocity before the position moves, so the first step already falls
    // 9.81 * 0.02 * 0.02, about 3.9 mm.
    EXPECT_NEAR(after.y, before.y, 9.81f * STEP * STEP + 1e-4f) << "one step of free fall, no teleport";
    EXPECT_LT(after.y, before.y);
    s.Steps(10);
    // The single step above plus these ten make 11, so the speed is 9.81 * 0.02 * 11, about 2.16
    // m/s downwards.
    EXPECT_NEAR(rb->Velocity().y, -9.81f * STEP * 11, 0.01f) << "gravity -9.81, one integration per step";

    // And back: kinematic again holds still where it is.
    rb->SetIsKinematic(true);
    const glm::vec3 held = ball.GetTransform().Position();
    s.Steps(5);
    EXPECT_EQ(ball.GetTransform().Position(), held);
}

TEST(Body, CodeMovesASimulatedBodyAndItKeepsItsVelocity) {
    PhysicsScene s;
    GameObject& ball = s.Ball("Ball", {0, 10, 0});
    ball.GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
    s.Steps(5);
    // Writing the transform of a simulated body is a teleport, not a motion. The ball is near x =
    // 0.2 by now, and reading the jump to -3 as one step of travel would give it 160 m/s.
    ball.GetTransform().SetPosition({-3, 10, 0});
    s.Steps(1);
    // The next step continues from the new place at the old 2 m/s, so x ends at -3 + 0.04 = -2.96.
    EXPECT_NEAR(ball.GetTransform().Position().x, -3.0f + 2.0f * STEP, 1e-4f);
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Velocity().x, 2.0f, 1e-4f);
}

TEST(Body, ControlsActOnTheSimulation) {
    PhysicsScene s;
    // The four balls stand 2 m or more apart so that they cannot touch and disturb each other's
    // velocities.
    Rigidbody* floating = s.Ball("Floating", {0, 5, 0}).GetComponent<Rigidbody>();
    floating->SetUseGravity(false);
    Rigidbody* dragged = s.Ball("Dragged", {2, 5, 0}).GetComponent<Rigidbody>();
    dragged->SetUseGravity(false);
    dragged->SetDrag(1.0f);
    dragged->SetVelocity({1, 0, 0});
    Rigidbody* kicked = s.Ball("Kicked", {4, 5, 0}).GetComponent<Rigidbody>();
    kicked->SetUseGravity(false);
    Rigidbody* held = s.Ball("Held", {6, 5, 3}, 0.12f, /*kinematic*/ true).GetComponent<Rigidbody>();
    s.Steps(1);
    kicked->AddForce({0.6f, 0, 0}, engine::ForceMode::Impulse); // 0.6 kg: +1 m/s
    kicked->AddTorque({0, 0.01f, 0}, engine::ForceMode::Impulse);
    held->AddForce({100, 0, 0}, engine::ForceMode::Impulse);
    s.Steps(49);
    // The mass changes halfway through the run. If gravity came back on with it, the last 50 steps
    // would drop the ball by about 4.9 m and the height check would fail.
    floating->SetMass(2.0f); // rebuilding the body must keep its settings
    s.Steps(50);
    EXPECT_NEAR(Y(floating->GetGameObject()), 5.0f, 1e-5f);
    // The run lasts 1 + 49 + 50 = 100 steps, or 2 s, so a speed of 1 decays to exp(-2), about
    // 0.135.
    EXPECT_NEAR(dragged->Velocity().x, std::exp(-2.0f), 0.02f) << "drag 1/s over 2 s";
    EXPECT_NEAR(kicked->Velocity().x, 1.0f, 1e-4f);
    EXPECT_GT(kicked->AngularVelocity().y, 0.0f);
    EXPECT_EQ(held->GetTransform().Position(), glm::vec3(6, 5, 3)) << "forces do not move a kinematic body";
}

// One change made to a 1 m cube whose top face starts at y = 0 and which spans x from -0.5 to 0.5.
struct MovedFloorCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 scale;
    float dropX;     // where a ball is dropped after the change
    bool caught;     // whether the changed floor stops it
};

class StaticMovedByCode : public ::testing::TestWithParam<MovedFloorCase> {};

TEST_P(StaticMovedByCode, IsHitWhereItNowIs) {
    const MovedFloorCase& c = GetParam();
    PhysicsScene s;
    GameObject& floor = s.Box("Floor", {0, -0.5f, 0}, {1, 1, 1});
    s.Steps(3); // in the world at its first place
    floor.GetTransform().SetPosition(c.position);
    floor.GetTransform().SetLocalScale(c.scale);
    // The ball is made only after the floor has changed, so it can meet the floor only in its new
    // place.
    GameObject& ball = s.Ball("Ball", {c.dropX, 1.0f, 0}, 0.1f);
    s.Steps(60);
    // The cube's half height scales with it. For "Raised" the top is 0.3 + 0.5 = 0.8, so the ball
    // of radius 0.1 starts at 1.0 and rests at 0.9.
    const float top = c.position.y + 0.5f * c.scale.y;
    if (c.caught)
        EXPECT_NEAR(Y(ball), top + 0.1f, 0.02f);
    else
        EXPECT_LT(Y(ball), top - 1.0f) << "nothing left under the ball";
}

// The drop points tell the old shape from the new. At x = 3 only the cube widened to 4 m each side
// catches the ball, while at x = 0.3 the old cube would have caught it but the one narrowed to
// 0.05 m each side does not.
INSTANTIATE_TEST_SUITE_P(Cases, StaticMovedByCode,
                         ::testing::Values(MovedFloorCase{"MovedAway", {5, -0.5f, 0}, {1, 1, 1}, 0.0f, false},
                                           MovedFloorCase{"MovedUnderBall", {5, -0.5f, 0}, {1, 1, 1}, 5.0f, true},
                                           MovedFloorCase{"Raised", {0, 0.3f, 0}, {1, 1, 1}, 0.0f, true},
                                           MovedFloorCase{"ScaledWider", {0, -0.5f, 0}, {8, 1, 8}, 3.0f, true},
                                           MovedFloorCase{"ScaledNarrower", {0, -0.5f, 0}, {0.1f, 1, 0.1f}, 0.3f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Body, DisabledColliderAndInactiveObjectLeaveTheWorld) {
    PhysicsScene s;
    GameObject& floor = s.Floor();
    auto* box = floor.GetComponent<engine::BoxCollider>();
    box->SetEnabled(false);
    GameObject& first = s.Ball("First", {0, 1, 0});
    // In 0.8 s of free fall the ball drops about 3.1 m, well past where the floor's top would have
    // held it.
    s.Steps(40);
    EXPECT_LT(Y(first), -1.0f) << "a disabled floor holds nothing";
    EXPECT_FALSE(box->InWorld());

    box->SetEnabled(true);
    GameObject& second = s.Ball("Second", {3, 1, 0});
    s.Steps(60);
    EXPECT_NEAR(Y(second), 0.12f, 0.02f);

    second.SetActive(false);
    const float heldAt = Y(second);
    s.Steps(10);
    EXPECT_EQ(Y(second), heldAt) << "an inactive body is not simulated";
    second.SetActive(true);
    s.Steps(10);
    // Leaving and rejoining the world must not push the ball out of the floor or let it sink in.
    EXPECT_NEAR(Y(second), heldAt, 0.01f) << "back on the floor it never left";
}

TEST(Body, IgnoredLayerPairPassesThrough) {
    PhysicsScene s;
    s.world.IgnoreLayerCollision(3, 8);
    EXPECT_TRUE(s.world.GetIgnoreLayerCollision(8, 3)) << "the matrix is symmetric";
    GameObject& floor = s.Floor();
    floor.SetLayer(3);
    auto* probe = floor.AddComponent<ContactProbe>();
    GameObject& ghost = s.Ball("Ghost", {0, 1, 0});
    ghost.SetLayer(8);
    GameObject& solid = s.Ball("Solid", {2, 1, 0});
    s.Steps(60);
    EXPECT_LT(Y(ghost), -1.0f);
    EXPECT_NEAR(Y(solid), 0.12f, 0.02f);
    // The probe sits on the floor, so a contact with the ignored layer would have added a second
    // entry even if it had not stopped the ball.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"hit Solid"}));

    // Re-enabling the pair takes effect at the next step.
    s.world.IgnoreLayerCollision(3, 8, false);
    // Moving the ball keeps its velocity, so it comes down still carrying the roughly 11.8 m/s
    // gained in 60 steps of falling.
    ghost.GetTransform().SetPosition({-2, 1, 0});
    s.Steps(60);
    EXPECT_NEAR(Y(ghost), 0.12f, 0.02f);
}

TEST(Body, SameSceneTwiceGivesTheSameRun) {
    // The scene is built inside the lambda, so the second run starts from scratch and inherits no
    // solver or contact state.
    auto run = [] {
        PhysicsScene s;
        s.Floor();
        s.Box("Ramp", {0, 0.5f, 0}, {1, 0.2f, 1}).GetTransform().SetEulerAngles({0, 0, 20});
        std::vector<GameObject*> balls;
        // The balls start 0.3 m apart in height, more than their 0.24 m diameter, and slightly
        // offset sideways, so they collide on the tilted ramp rather than at the start.
        for (int i = 0; i < 6; ++i) balls.push_back(&s.Ball("B" + std::to_string(i), {0.05f * i, 1.5f + 0.3f * i, 0.02f * i}));
        s.Steps(150);
        std::vector<glm::vec3> out;
        for (GameObject* b : balls) out.push_back(b->GetTransform().Position());
        return out;
    };
    // The comparison is exact on purpose of repeatability: a different contact order could change
    // the last bits of a position, which a tolerance would hide.
    EXPECT_EQ(run(), run());
}

TEST(Body, BadParametersAreLoggedAndClamped) {
    // Declared before the scene, so it is already listening during set-up and is destroyed after
    // the scene.
    engine::LogCapture capture;
    PhysicsScene s;
    GameObject& o = s.Scene().CreateGameObject("Bad");
    auto* box = o.AddComponent<engine::BoxCollider>();
    // Each component is judged alone: the zero and the negative become positive, while the valid 1
    // is kept.
    box->SetSize({0, -2, 1});
    EXPECT_GT(box->Size().x, 0.0f);
    EXPECT_GT(box->Size().y, 0.0f);
    EXPECT_EQ(box->Size().z, 1.0f);
    EXPECT_TRUE(capture.Contains("collider on 'Bad'"));

    GameObject& p = s.Scene().CreateGameObject("BadBall");
    p.GetTransform().SetPosition({0, 2, 0});
    auto* sphere = p.AddComponent<engine::SphereCollider>();
    sphere->SetRadius(-1);
    EXPECT_GT(sphere->Radius(), 0.0f);
    auto* rb = p.AddComponent<Rigidbody>();
    // Bullet treats a mass of 0 as an immovable body, so the value must end up positive for this
    // ball to fall later in the test.
    rb->SetMass(0);
    EXPECT_GT(rb->Mass(), 0.0f);
    EXPECT_TRUE(capture.Contains("rigidbody on 'BadBall': mass"));

    GameObject& n = s.Scene().CreateGameObject("BadNet");
    auto* cloth = n.AddComponent<engine::Cloth>();
    cloth->Configure({.rows = 0, .columns = -4, .height = -1, .mass = 0});
    EXPECT_EQ(cloth->Settings().rows, 2);
    EXPECT_EQ(cloth->Settings().columns, 3);
    EXPECT_GT(cloth->Settings().height, 0.0f);
    EXPECT_TRUE(capture.Contains("cloth on 'BadNet'"));

    // A zero-scaled collider also stays valid, and the world keeps stepping finite values.
    o.GetTransform().SetLocalScale({0, 0, 0});
    s.Steps(20);
    EXPECT_TRUE(std::isfinite(Y(p)));
    EXPECT_LT(Y(p), 2.0f);
    // The count stays at one although both the bad size and the later zero scale concern this
    // collider.
    EXPECT_EQ(capture.Count("collider on 'Bad':"), 1u) << "one line per collider, not per step";
}
