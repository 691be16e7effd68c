/*
 * Checks when coroutines owned by a component resume within a frame, which clock their waits
 * follow and what ends them. A routine runs up to its first co_await inside StartRoutine; after
 * that the frames resume it, at a point that depends on what it awaits. The small routines below
 * report through references to a log or counter, so those locals must outlive the runtime that may
 * still hold the routine.
 */
#include "CoreFixture.h"

#include <gtest/gtest.h>

using namespace coretest;
using engine::Routine;

namespace {

Routine LogAfterFrame(Log& log) {
    log.push_back("routine.begin");
    co_await engine::NextFrame{};
    log.push_back("routine.resumed");
}

Routine LogAfterPhysics(Log& log) {
    co_await engine::WaitFixedUpdate{};
    log.push_back("routine.physics");
}

// Never returns by itself: it adds one tick after each completed wait until it is stopped or its
// owner goes.
Routine Count(int& ticks, float seconds, bool realtime) {
    for (;;) {
        if (realtime)
            co_await engine::WaitSecondsRealtime{seconds};
        else
            co_await engine::WaitSeconds{seconds};
        ++ticks;
    }
}

} // namespace

TEST(Routine, RunsToFirstYieldThenResumesAfterNextFramesUpdates) {
    Log log;
    Headless h;
    Probe& p = h.Spawn(log, "P");
    h.driver.Step();
    log.clear();
    p.StartRoutine(LogAfterFrame(log));
    EXPECT_EQ(log, (Log{"routine.begin"}));
    h.driver.Step();
    EXPECT_LT(IndexOf(log, "P.Update"), IndexOf(log, "routine.resumed"));
    EXPECT_LT(IndexOf(log, "routine.resumed"), IndexOf(log, "P.LateUpdate"));
}

TEST(Routine, WaitFixedUpdateResumesAfterThePhysicsStep) {
    Log log;
    Headless h;
    Probe& p = h.Spawn(log, "P");
    h.driver.Step();
    log.clear();
    p.StartRoutine(LogAfterPhysics(log));
    // A driver step is 1/60 s, shorter than the 0.02 s physics step, so it might run no physics. A
    // frame of 0.02 s is sure to run one.
    h.runtime.Frame(0.02f, 0.02f);
    EXPECT_LT(IndexOf(log, "P.FixedUpdate"), IndexOf(log, "routine.physics"));
    EXPECT_LT(IndexOf(log, "routine.physics"), IndexOf(log, "P.Update"));
}

struct ScaleCase {
    const char* name;
    float timeScale;
    bool realtime;
    int expectedTicks; // over 110 frames (1.83 s), waiting 0.5 s each
};

class WaitUnderTimeScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(WaitUnderTimeScale, CountsTheRightClock) {
    const auto& c = GetParam();
    Log log;
    Headless h;
    Probe& p = h.Spawn(log, "P");
    int ticks = 0;
    p.StartRoutine(Count(ticks, 0.5f, c.realtime));
    h.runtime.GetTime().SetTimeScale(c.timeScale);
    h.driver.RunFrames(110);
    EXPECT_EQ(ticks, c.expectedTicks);
}

// At 60 frames a second, 110 frames are 1.83 s, which holds three waits of 0.5 s with room for
// each to overrun by a frame. At half speed only 0.92 s pass, enough for one.
INSTANTIATE_TEST_SUITE_P(Table, WaitUnderTimeScale,
                         testing::Values(ScaleCase{"normal", 1.0f, false, 3}, ScaleCase{"half", 0.5f, false, 1},
                                         ScaleCase{"frozen", 0.0f, false, 0},
                                         ScaleCase{"realtime_frozen", 0.0f, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Routine, DeactivatingTheObjectStopsButDisablingTheComponentDoesNot) {
    Log log;
    Headless h;
    Probe& p = h.Spawn(log, "P");
    int ticks = 0;
    p.StartRoutine(Count(ticks, 0.1f, false));
    p.SetEnabled(false);
    h.driver.RunFrames(30);
    EXPECT_GT(ticks, 0) << "a disabled component keeps its routines";
    p.GetGameObject().SetActive(false);
    const int before = ticks;
    p.GetGameObject().SetActive(true);
    h.driver.RunFrames(30);
    EXPECT_EQ(ticks, before) << "deactivation stopped the routine for good";
    EXPECT_EQ(h.runtime.GetRoutines().RunningCount(), 0u);
}

TEST(Routine, OwnerDestroyedMidWaitIsSafe) {
    Log log;
    Headless h;
    Probe& p = h.Spawn(log, "P");
    int ticks = 0;
    p.StartRoutine(Count(ticks, 0.1f, false));
    // Destroyed before the first 0.1 s wait is over, so a single tick would mean that the routine
    // was resumed without its owner.
    h.scene.DestroyImmediate(p.GetGameObject());
    h.driver.RunFrames(30);
    EXPECT_EQ(ticks, 0);
}

TEST(Routine, StopFromInsideAnotherRoutineAndWaitUntil) {
    Log log;
    Headless h;
    Probe& p = h.Spawn(log, "P");
    int ticks = 0;
    engine::RoutineId counter = p.StartRoutine(Count(ticks, 0.0f, false));
    bool flag = false;
    // Takes parameters instead of captures: a coroutine keeps its parameters in its own frame,
    // while captures would live in the lambda object.
    auto stopper = [](Probe& owner, engine::RoutineId& id, bool& flag) -> Routine {
        co_await engine::WaitUntil{[&] { return flag; }};
        owner.StopRoutine(id);
    };
    p.StartRoutine(stopper(p, counter, flag));
    h.driver.RunFrames(5);
    // A wait of zero seconds still yields, giving one tick a frame and not an endless loop.
    EXPECT_EQ(ticks, 5);
    flag = true;
    h.driver.RunFrames(5);
    // The counter was started first, so it may tick once more in the frame in which the stopper
    // ends it: 5 + 1.
    EXPECT_LE(ticks, 6);
    EXPECT_FALSE(p.IsRoutineRunning(counter));
}
