/*
 * Checks which overlaps and hits are reported, how often and in what order. Code places or moves
 * colliders, Steps runs the simulation and delivers the callbacks, and ContactProbe components
 * count them, log them and can run a test's own reaction. An overlap gives one enter, a stay for
 * each step it lasts, including the first, and an exit when the shapes part. The last group
 * changes the scene from inside a callback, while other receivers are still waiting for theirs.
 */
#include "PhysicsFixture.h"

#include <gtest/gtest.h>

using namespace physicstest;
using engine::GameObject;
using engine::Rigidbody;

namespace {

// The shoot meter's layout in miniature: a static band trigger and a marker trigger on a
// kinematic body that code moves up the bar every frame.
struct Meter {
    // Members are initialised in the order they are declared: the scene must come before the boxes
    // made in it, and the boxes before their probes.
    PhysicsScene s;
    // The band covers y from 0.4 to 0.6, and the marker reaches 0.01 above and below its centre.
    GameObject& band = s.Box("Band", {0, 0.5f, 0}, {0.1f, 0.2f, 0.01f}, /*trigger*/ true);
    GameObject& marker = s.Box("Marker", {0, 0.0f, 0}, {0.1f, 0.02f, 0.01f}, /*trigger*/ true);
    ContactProbe* bandProbe = band.AddComponent<ContactProbe>();
    ContactProbe* markerProbe = marker.AddComponent<ContactProbe>();

    Meter() {
        band.SetTag("BarOrangeCollider");
        // Without a Rigidbody on one side, two static triggers report nothing. Kinematic is
        // enough, and it keeps gravity from pulling the marker away from where code puts it.
        auto* rb = marker.AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
    }
};

} // namespace

TEST(Trigger, MarkerThroughBandEntersOnceStaysEachStepExitsOnce) {
    Meter m;
    std::string seenTag;
    m.markerProbe->onTriggerEnter = [&](engine::Collider& other) { seenTag = other.Tag(); };
    // 1 cm per step from y = 0 to y = 1, half a centimetre off the edges: overlap while
    // |y - 0.5| < 0.11 (half band plus half marker).
    int overlappingSteps = 0;
    for (int i = 0; i < 100; ++i) {
        // The half-centimetre offset keeps the marker at least 5 mm from the point where overlap
        // begins or ends, so rounding cannot flip a step. The first overlap is at y = 0.395 and
        // the last at 0.605, which makes 22 steps.
        const float y = 0.01f * static_cast<float>(i) + 0.005f;
        m.marker.GetTransform().SetPosition({0, y, 0});
        const int staysBefore = m.markerProbe->stays;
        m.s.Steps(1);
        const bool overlaps = std::abs(y - 0.5f) < 0.11f;
        overlappingSteps += overlaps;
        // The stay must arrive in the same step as the move, neither one step late at the start
        // nor one too many at the end.
        EXPECT_EQ(m.markerProbe->stays - staysBefore, overlaps ? 1 : 0) << "at y = " << y;
    }
    for (ContactProbe* p : {m.markerProbe, m.bandProbe}) {
        EXPECT_EQ(p->enters, 1);
        EXPECT_EQ(p->exits, 1);
        EXPECT_EQ(p->stays, overlappingSteps);
        EXPECT_EQ(p->collisions, 0) << "triggers never collide";
    }
    EXPECT_GE(overlappingSteps, 20);
    EXPECT_EQ(seenTag, "BarOrangeCollider");
    EXPECT_EQ(m.markerProbe->log.front(), "enter Band");
    EXPECT_EQ(m.markerProbe->log[1], "stay Band") << "the entering step also counts as a stay";
    EXPECT_EQ(m.markerProbe->log.back(), "exit Band");
}

TEST(Trigger, BandResizedEveryStepKeepsOneContactUntilItNoLongerCoversTheMarker) {
    Meter m;
    auto* box = m.band.GetComponent<engine::BoxCollider>();
    m.marker.GetTransform().SetPosition({0, 0.555f, 0});
    // The band shrinks towards its top edge (0.6) as the player tires, 1 cm per step.
    for (int i = 0; i < 20; ++i) {
        const float height = 0.2f - 0.01f * static_cast<float>(i);
        box->SetSize({0.1f, height, 0.01f});
        // Moving the centre as the height shrinks keeps the top at 0.6: a height of 0.1 puts the
        // centre at 0.55. Size and position both change before the step, so no step sees one
        // without the other.
        m.band.GetTransform().SetPosition({0, 0.6f - 0.5f * height, 0});
        m.s.Steps(1);
    }
    // Marker 0.545..0.565; band bottom 0.6 - h: overlap while h > 0.035, i.e. for i <= 16.
    EXPECT_EQ(m.markerProbe->enters, 1) << "rebuilding the band's shape is not a new contact";
    // At i = 16 the height is 0.04 and the bottom 0.56, still below the marker's top at 0.565. At
    // i = 17 the bottom is 0.57 and the contact ends, leaving 17 stays for i = 0 to 16.
    EXPECT_EQ(m.markerProbe->exits, 1);
    EXPECT_EQ(m.markerProbe->stays, 17);
}

TEST(Trigger, DisabledWhileInsideLeavesSilentlyAndReentersOnReturn) {
    Meter m;
    m.marker.GetTransform().SetPosition({0, 0.5f, 0});
    m.s.Steps(3);
    ASSERT_EQ(m.markerProbe->enters, 1);
    m.marker.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    m.s.Steps(3);
    EXPECT_EQ(m.markerProbe->exits, 0) << "as the game's engine does: no exit for a disabled collider";
    EXPECT_EQ(m.bandProbe->exits, 0);
    // These are the stays of the first three steps; the three steps with the marker disabled add
    // none.
    EXPECT_EQ(m.bandProbe->stays, 3);
    m.marker.GetComponent<engine::BoxCollider>()->SetEnabled(true);
    m.s.Steps(1);
    // Disabling forgets the contact, so the return counts as a new one. Enters can therefore
    // outnumber exits, and a receiver must not rely on them to balance.
    EXPECT_EQ(m.markerProbe->enters, 2);
    EXPECT_EQ(m.bandProbe->enters, 2);
}

// A pair of boxes, each with its trigger flag and kind of body, and whether their overlap should
// be reported.
struct PairCase {
    const char* name;
    bool aTrigger;
    int aBody; // 0 none (static), 1 kinematic, 2 simulated
    bool bTrigger;
    int bBody;
    bool reported;
};

class TriggerRules : public ::testing::TestWithParam<PairCase> {};

// Which overlapping pairs report trigger contacts: at least one trigger, and a Rigidbody
// (kinematic is enough) on at least one side.
TEST_P(TriggerRules, OverlapIsReportedOnlyWhenTheGameEngineWouldReportIt) {
    const PairCase& c = GetParam();
    PhysicsScene s;
    s.world.SetGravity({0, 0, 0}); // keep simulated bodies in place
    auto make = [&](const char* name, bool trigger, int body, float x) -> ContactProbe* {
        GameObject& o = s.Box(name, {x, 0, 0}, {1, 1, 1}, trigger);
        // With 0 no Rigidbody is added and the box stays static; 1 makes the body kinematic and 2
        // leaves it simulated.
        if (body) o.AddComponent<Rigidbody>()->SetIsKinematic(body == 1);
        return o.AddComponent<ContactProbe>();
    };
    ContactProbe* a = make("A", c.aTrigger, c.aBody, 0.0f);
    // Cubes 1 m wide with centres 0.5 m apart overlap by half a metre from the first step.
    ContactProbe* b = make("B", c.bTrigger, c.bBody, 0.5f);
    s.Steps(3);
    EXPECT_EQ(a->enters, c.reported ? 1 : 0);
    EXPECT_EQ(b->enters, c.reported ? 1 : 0);
    // The three steps give three stays, because the step that enters counts too.
    EXPECT_EQ(a->stays, c.reported ? 3 : 0);
}

// The two unreported rows are those with no body on either side. "StaticTriggerStaticSolid" and
// "StaticTriggerKinematicSolid" differ only in the solid's body, and that alone turns reporting
// on.
INSTANTIATE_TEST_SUITE_P(Cases, TriggerRules,
                         ::testing::Values(PairCase{"StaticTriggerStaticTrigger", true, 0, true, 0, false},
                                           PairCase{"StaticTriggerStaticSolid", true, 0, false, 0, false},
                                           PairCase{"KinematicTriggerStaticTrigger", true, 1, true, 0, true},
                                           PairCase{"StaticTriggerKinematicSolid", true, 0, false, 1, true},
                                           PairCase{"StaticTriggerSimulatedSolid", true, 0, false, 2, true},
                                           PairCase{"KinematicTriggerKinematicTrigger", true, 1, true, 1, true},
                                           PairCase{"SimulatedTriggerStaticSolid", true, 2, false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Trigger, FallingBallEntersRingVolumeAndThenHitsFloor) {
    PhysicsScene s;
    GameObject& floor = s.Floor();
    auto* floorProbe = floor.AddComponent<ContactProbe>();
    // The ball overlaps this volume while its centre is between 2.17 and 1.83. It falls at a
    // little over 4 m/s there, some 9 cm a step, so several steps land inside and the thin volume
    // is not skipped.
    GameObject& ring = s.Box("RingVolume", {0, 2, 0}, {0.4f, 0.1f, 0.4f}, true);
    auto* ringProbe = ring.AddComponent<ContactProbe>();
    GameObject& ball = s.Ball("Ball", {0, 3, 0});
    auto* ballProbe = ball.AddComponent<ContactProbe>();
    s.Steps(100);
    EXPECT_EQ(ringProbe->enters, 1);
    EXPECT_EQ(ringProbe->exits, 1);
    EXPECT_EQ(floorProbe->collisions, 1);
    // Stops the test before front() and back(), which are undefined on an empty vector. An enter,
    // an exit and a hit make at least three entries.
    ASSERT_GE(ballProbe->log.size(), 3u);
    EXPECT_EQ(ballProbe->log.front(), "enter RingVolume");
    // A solid contact is logged only when it begins, so lying on the floor adds nothing after the
    // hit.
    EXPECT_EQ(ballProbe->log.back(), "hit Floor");
}

TEST(Trigger, BodyFallingAsleepInsideAVolumeStaysInsideIt) {
    PhysicsScene s;
    s.Floor();
    // The zone covers y from 0 to 1, so the ball starts inside it and comes to rest inside it at
    // about 0.12.
    GameObject& zone = s.Box("Zone", {0, 0.5f, 0}, {2, 1, 2}, true);
    auto* zoneProbe = zone.AddComponent<ContactProbe>();
    GameObject& ball = s.Ball("Ball", {0, 0.5f, 0});
    s.Steps(300); // rests, then sleeps after two quiet seconds
    ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
    const int stays = zoneProbe->stays;
    s.Steps(10);
    EXPECT_EQ(zoneProbe->exits, 0);
    // One stay per step goes on although the sleeping ball no longer moves, so contacts must not
    // depend on a body being awake.
    EXPECT_EQ(zoneProbe->stays, stays + 10);
}

// What the floor does inside its callback. The two "Now" values remove an object while callbacks
// are still being delivered; the last one only marks it for removal later.
enum class Reaction : int { DestroyOtherNow = 0, DestroySelfNow = 1, DeactivateOther = 2, DestroyOtherAtFrameEnd = 3 };

struct ReactionCase {
    const char* name;
    Reaction reaction;
    bool viaTrigger;
};

class ReceiverChangesTheScene : public ::testing::TestWithParam<ReactionCase> {};

// The floor (created first, so it hears first) reacts to the ball inside its callback.
TEST_P(ReceiverChangesTheScene, DuringDeliveryWithoutCrashing) {
    const ReactionCase& c = GetParam();
    PhysicsScene s;
    // The trigger flag decides which callback the floor hears: as a trigger it gets an enter and
    // the ball falls through, as a solid it gets a hit.
    GameObject& floor = s.Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, c.viaTrigger);
    auto* floorProbe = floor.AddComponent<ContactProbe>();
    GameObject& ball = s.Ball("Ball", {0, 0.5f, 0});
    auto* ballProbe = ball.AddComponent<ContactProbe>();
    ball.AddComponent<ContactProbe>(); // a second receiver on the ball, after the first
    // The handle can tell whether the ball still exists without touching the object, whose
    // reference is invalid once it is destroyed.
    auto ballHandle = ball.Handle();
    int ballCalls = 0;
    ballProbe->onTriggerEnter = [&](engine::Collider&) { ++ballCalls; };
    ballProbe->onCollisionEnter = [&](const engine::Collision&) { ++ballCalls; };

    auto react = [&](GameObject& other) {
        switch (c.reaction) {
        case Reaction::DestroyOtherNow: s.Scene().DestroyImmediate(other); break;
        case Reaction::DestroySelfNow: s.Scene().DestroyImmediate(floor); break;
        case Reaction::DeactivateOther: other.SetActive(false); break;
        case Reaction::DestroyOtherAtFrameEnd: s.Scene().Destroy(other); break;
        }
    };
    floorProbe->onTriggerEnter = [&](engine::Collider& other) { react(other.GetGameObject()); };
    floorProbe->onCollisionEnter = [&](const engine::Collision& hit) { react(*hit.gameObject); };

    // The ball reaches the floor after about 0.28 s of these 1.2 s. The deferred destroy must also
    // be carried out within them, since the handle is expected to have expired afterwards.
    s.Steps(60);
    // A receiver that is gone or inactive is skipped, and so is a call whose other collider
    // was destroyed: only a deferred destroy leaves the ball its own callback.
    EXPECT_EQ(ballCalls, c.reaction == Reaction::DestroyOtherAtFrameEnd ? 1 : 0);
    if (c.reaction == Reaction::DestroyOtherNow || c.reaction == Reaction::DestroyOtherAtFrameEnd) {
        EXPECT_TRUE(ballHandle.expired());
    }
    // This is an upper bound for all cases, as the floor and the ball have one collider each and
    // some reactions remove one.
    EXPECT_LE(s.world.ColliderCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiverChangesTheScene,
                         ::testing::Values(ReactionCase{"DestroyOtherNowOnHit", Reaction::DestroyOtherNow, false},
                                           ReactionCase{"DestroyOtherNowOnEnter", Reaction::DestroyOtherNow, true},
                                           ReactionCase{"DestroySelfNowOnHit", Reaction::DestroySelfNow, false},
                                           ReactionCase{"DeactivateOtherOnEnter", Reaction::DeactivateOther, true},
                                           ReactionCase{"DestroyOtherAtFrameEndOnHit", Reaction::DestroyOtherAtFrameEnd, false}),
                         [](const auto& info) { return std::string(info.param.name); });
