/*
 * Steps an AnimatorPlayback by hand, without a scene, and checks which state it is in, how far a
 * crossfade has come, which events it passed and what pose results. Parameters are set first, an
 * Update then picks a transition and moves the clocks, and Evaluate writes the blended pose for
 * the joints of a PoseBinding. The expected numbers come from the clip lengths, exit times and
 * fade durations of the shared player data, so a change there changes them too. The last tests
 * sample an AnimationClip directly, to check looping and easing between keys.
 */
#include "PlayerControllerData.h"

#include "engine/anim/AnimatorPlayback.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

using namespace engine;

namespace {

struct PlaybackFixture : ::testing::Test {
    AnimationLibrary library = test_anim::LoadPlayer();
    AnimatorPlayback p{library.FindController("Player")};
    // The order of the names gives the index into a Pose: 0 is the upper arm, 1 the hand, 2 the
    // spine.
    PoseBinding binding{{"UpperArm.R", "Hand.R", "Spine"}, Pose(3)};
    std::vector<const AnimationEvent*> events;

    // Advances in steps of dt and appends the events passed to the list, which grows until a test
    // clears it. The small margin keeps rounding in t from adding a step: Run(0.12, 0.02) makes
    // six updates, not seven.
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < seconds - 1e-5f; t += dt)
            p.Update(dt, &events);
    }
    // Rotation angle of a joint about X, in degrees, from the evaluated pose.
    float ArmAngleX(size_t joint = 0) {
        Pose pose;
        p.Evaluate(binding, pose);
        // glm::angle gives no sign, so the direction is read from the axis: a turn of -90 about X
        // comes back as 90 about -X.
        return glm::degrees(glm::angle(pose[joint].rotation)) *
               (glm::axis(pose[joint].rotation).x < 0 ? -1.0f : 1.0f);
    }
};

TEST_F(PlaybackFixture, TriggerStartsACrossfadeAndIsConsumed) {
    EXPECT_EQ(p.CurrentStateName(), "Idle");
    EXPECT_FALSE(p.EnteredFromOtherState()) << "the default state is not entered from another";
    p.SetTrigger("Shoot");
    p.Update(0.01f);
    EXPECT_TRUE(p.IsInTransition());
    EXPECT_EQ(p.NextStateName(), "Shooting");
    EXPECT_FALSE(p.IsTriggerSet("Shoot")) << "a transition uses up its trigger";
    EXPECT_EQ(p.CurrentClipName(), "Basket") << "during the blend the source still plays";
    // 0.12 s is longer than the 0.1 s fade, so the target has become the current state.
    Run(0.12f, 0.02f);
    EXPECT_FALSE(p.IsInTransition());
    EXPECT_EQ(p.CurrentStateName(), "Shooting");
    EXPECT_EQ(p.CurrentClipName(), "Shoot");
    EXPECT_TRUE(p.EnteredFromOtherState());
    EXPECT_EQ(p.PreviousStateName(), "Idle");
}

TEST_F(PlaybackFixture, AnUnusedTriggerWaitsUntilATransitionUsesIt) {
    // Set while idle, where nothing uses it: it stays set and ends the next shot at its exit time.
    p.SetTrigger("Idle");
    Run(0.5f);
    EXPECT_TRUE(p.IsTriggerSet("Idle"));
    p.SetTrigger("Shoot");
    // The shot's clock starts with the fade, so it stands near 1.03 s here: past the exit at 0.9,
    // but before the 0.2 s fade back to Idle ends at about 1.1. That is why Shooting is still
    // current and Idle is next.
    Run(0.1f + 0.9f + 0.05f);
    EXPECT_EQ(p.CurrentStateName(), "Shooting");
    EXPECT_EQ(p.NextStateName(), "Idle");
    // Reset first, as the game does before each shot, and the shot holds its last pose instead.
    p.Play("Idle");
    p.SetTrigger("Idle");
    p.ResetTrigger("Idle");
    p.SetTrigger("Shoot");
    // About 1.98 s of a 1 s clip, so the normalised time is well above 1.5.
    Run(2.0f);
    EXPECT_EQ(p.CurrentStateName(), "Shooting");
    EXPECT_FALSE(p.IsInTransition());
    EXPECT_GT(p.NormalizedTime(), 1.5f) << "a one-shot counts on past its end";
    EXPECT_NEAR(ArmAngleX(), 90.0f, 0.01f);
}

TEST_F(PlaybackFixture, IntegerParameterPicksTheGesture) {
    struct Case {
        int index;
        const char* expected;
    };
    // -1 and 5 match no transition and stay in Idle. 0 and 1 each match one == condition.
    for (Case c : {Case{-1, "Idle"}, Case{0, "Gesture0"}, Case{1, "Gesture1"}, Case{5, "Idle"}}) {
        AnimatorPlayback q(library.FindController("Player"));
        EXPECT_EQ(q.GetInteger("GestureIndex"), -1) << "default value";
        q.SetInteger("GestureIndex", c.index);
        EXPECT_EQ(q.GetInteger("GestureIndex"), c.index);
        // Half a second is enough to finish the 0.25 s fade, yet too short to reach the gesture's
        // exit at the end of its 1 s clip.
        for (int i = 0; i < 30; ++i)
            q.Update(1.0f / 60.0f);
        EXPECT_EQ(q.CurrentStateName(), c.expected) << "GestureIndex " << c.index;
    }
}

TEST_F(PlaybackFixture, CrossfadeWeightsGrowLinearlyAndBlendThePose) {
    p.SetTrigger("Shoot");
    // A step of zero takes the transition without moving the blend, so the first 0.025 s step
    // below gives exactly 0.025 / 0.1 = 0.25.
    p.Update(0.0f);
    const float dt = 0.025f; // duration 0.1
    const float expected[] = {0.25f, 0.5f, 0.75f};
    for (float w : expected) {
        p.Update(dt);
        ASSERT_TRUE(p.IsInTransition());
        EXPECT_NEAR(p.TransitionWeight(), w, 1e-4f);
    }
    // Idle's arm at 0.075 s of a linear 0 -> 20 degree ramp over 0.4 s; the shot's at 90.
    const float idle = 20.0f * 0.075f / 0.4f;
    // Idle stands at 3.75 degrees, so the blend is 3.75 + 86.25 * 0.75, about 68.4 degrees.
    EXPECT_NEAR(ArmAngleX(), idle + (90.0f - idle) * 0.75f, 0.05f);
    // The fourth step completes the 0.1 s, which ends the fade and leaves the shot's pose alone.
    p.Update(dt);
    EXPECT_FALSE(p.IsInTransition());
    EXPECT_NEAR(ArmAngleX(), 90.0f, 0.01f);
}

TEST_F(PlaybackFixture, ExitTimeOnAOneShotHoldsAndOnALoopComesEachCycle) {
    // One-shot: the trigger comes late, the exit time has passed, it leaves at once.
    p.SetTrigger("Shoot");
    Run(0.1f + 2.0f);
    EXPECT_EQ(p.CurrentStateName(), "Shooting");
    p.SetTrigger("Exhaust");
    p.Update(1.0f / 60.0f);
    EXPECT_EQ(p.NextStateName(), "Tired");
    Run(0.25f);
    EXPECT_EQ(p.CurrentStateName(), "Tired");
    // Loop (2 s long, exit at 0.5): set at normalised ~0.6, it waits for 1.5.
    while (p.NormalizedTime() < 0.6f)
        p.Update(1.0f / 60.0f);
    p.SetTrigger("Idle");
    // One update adds 1/120 to the normalised time of the 2 s clip, so the last one here lands
    // below 1.4984, short of the exit at 1.5.
    while (p.NormalizedTime() < 1.49f) {
        p.Update(1.0f / 60.0f);
        ASSERT_FALSE(p.IsInTransition()) << "left before the exit time at " << p.NormalizedTime();
    }
    // Three updates add 0.025, which passes 1.5 and leaves the new 0.2 s fade still running.
    Run(0.05f);
    EXPECT_EQ(p.NextStateName(), "Idle");
}

TEST_F(PlaybackFixture, ShootingAgainRestartsTheShot) {
    p.SetTrigger("Shoot");
    Run(0.5f);
    EXPECT_GT(p.NormalizedTime(), 0.3f);
    p.SetTrigger("Shoot"); // Any -> Shooting may go to itself
    // 0.2 s outlasts the 0.1 s fade, so the current state is the new run of the shot, at about
    // 0.18. Without a restart it would be near 0.68.
    Run(0.2f);
    EXPECT_EQ(p.CurrentStateName(), "Shooting");
    EXPECT_LT(p.NormalizedTime(), 0.25f);
    EXPECT_FALSE(p.EnteredFromOtherState()) << "re-entered from itself";
}

TEST_F(PlaybackFixture, AnyStateTransitionInterruptsACrossfadeFromThePoseOfTheMoment) {
    p.SetInteger("GestureIndex", 0);
    p.Update(0.0f);
    ASSERT_EQ(p.NextStateName(), "Gesture0");
    // Half of the 0.25 s fade: the middle of 6.25 and -90 is about -41.9 degrees.
    p.Update(0.125f); // halfway: the arm between Idle's ~6 degrees and Wave's -90
    const float frozen = ArmAngleX();
    EXPECT_LT(frozen, -30.0f);
    p.SetTrigger("Shoot");
    // The zero step starts the second fade at the same moment, so the pose can be compared with
    // the frozen one. Gesture0, the target of the interrupted fade, now counts as the current
    // state.
    p.Update(0.0f);
    EXPECT_EQ(p.NextStateName(), "Shooting");
    EXPECT_EQ(p.CurrentStateName(), "Gesture0");
    EXPECT_NEAR(ArmAngleX(), frozen, 0.01f) << "the blend starts where the interrupted one was";
    p.Update(0.05f);
    // Half of 0.1 s: midway from about -41.9 to 90 is about 24 degrees.
    EXPECT_NEAR(ArmAngleX(), frozen + (90.0f - frozen) * 0.5f, 0.05f);
}

TEST_F(PlaybackFixture, EventsFireOncePerCycleInOrder) {
    Run(2.0f, 0.05f); // the dribble contact at 0.3 of a 0.8 s loop: 0.3, 1.1, 1.9
    ASSERT_EQ(events.size(), 3u);
    for (const AnimationEvent* e : events)
        EXPECT_EQ(e->name, "PlayBounce");
    events.clear();
    p.Update(2.5f, &events); // one long step still sees every contact it passed (2.7, 3.5, 4.3)
    EXPECT_EQ(events.size(), 3u);
    events.clear();
    p.SetTrigger("Shoot");
    Run(1.0f, 0.05f);
    int releases = 0;
    // Counted by name and integer, so that an event from another clip in the list doesn't matter.
    for (const AnimationEvent* e : events)
        releases += e->name == "Release" && e->integer == 7 ? 1 : 0;
    EXPECT_EQ(releases, 1);
}

TEST_F(PlaybackFixture, SpeedScalesTime) {
    p.SetSpeed(2.0f);
    Run(0.4f, 0.05f);
    // The normalised time counts whole loops and doesn't wrap, so one full pass reads 1 and not 0.
    EXPECT_NEAR(p.NormalizedTime(), 1.0f, 1e-4f) << "0.8 s of clip in 0.4 s";
    p.SetSpeed(0.0f);
    Run(0.4f, 0.05f);
    EXPECT_NEAR(p.NormalizedTime(), 1.0f, 1e-4f);
}

TEST_F(PlaybackFixture, UnknownOrMistypedParametersWarnOncePerName) {
    LogCapture capture;
    p.SetTrigger("Jump");
    p.SetTrigger("Jump");
    p.SetInteger("Shoot", 3);
    EXPECT_EQ(p.GetInteger("Nope"), 0);
    // Four calls give three lines: Jump once in spite of two calls, Shoot for its type, and Nope,
    // whose lookup returns 0.
    EXPECT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Count("no such parameter"), 2u);
    EXPECT_EQ(capture.Count("has another type"), 1u);
    EXPECT_EQ(p.CurrentStateName(), "Idle");
}

TEST(AnimationClip, LoopWrapsFromTheLastKeyToTheFirst) {
    AnimationClip clip({.name = "swing",
                        .length = 1.0f,
                        .loop = true,
                        .interpolation = KeyInterpolation::Linear,
                        .tracks = {{.joint = "J", .positions = {{0.0f, {0, 0, 0}}, {0.5f, {1, 0, 0}}}}}});
    PoseBinding binding({"J"}, Pose(1));
    Pose pose(1);
    struct Case {
        float time;
        float x;
    };
    // After the last key at 0.5 the value runs back towards the first key, which it meets at the
    // loop's end: at 0.75 it is halfway, at 0.99 it is 1 - 0.49 / 0.5 = 0.02. A time of 1.25 wraps
    // to 0.25.
    for (Case c :
         {Case{0.25f, 0.5f}, Case{0.5f, 1.0f}, Case{0.75f, 0.5f}, Case{1.25f, 0.5f}, Case{0.99f, 0.02f}}) {
        clip.Sample(clip.LocalTime(c.time), binding, pose);
        EXPECT_NEAR(pose[0].position.x, c.x, 1e-4f) << "t " << c.time;
    }
    AnimationClip once({.name = "once",
                        .length = 1.0f,
                        .interpolation = KeyInterpolation::Linear,
                        .tracks = {{.joint = "J", .positions = {{0.0f, {0, 0, 0}}, {0.5f, {1, 0, 0}}}}}});
    once.Sample(once.LocalTime(0.9f), binding, pose);
    EXPECT_NEAR(pose[0].position.x, 1.0f, 1e-5f) << "a one-shot holds its last key";
}

TEST(AnimationClip, SmoothKeysEaseInAndOut) {
    AnimationClip clip({.name = "s",
                        .length = 1.0f,
                        .tracks = {{.joint = "J", .positions = {{0.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}}}}});
    PoseBinding binding({"J"}, Pose(1));
    Pose pose(1);
    clip.Sample(0.1f, binding, pose);
    // No interpolation is named here, and the default eases: a straight line would give 0.1 at
    // this time. The curve is symmetric, so the middle still gives 0.5.
    EXPECT_LT(pose[0].position.x, 0.05f);
    clip.Sample(0.5f, binding, pose);
    EXPECT_NEAR(pose[0].position.x, 0.5f, 1e-5f);
}

} // namespace
