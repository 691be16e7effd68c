/*
 * Pins down how the tween manager behaves by feeding it exact frame times and comparing the
 * tweened values and the callback log. The first part is a table: each row's script runs against a
 * fresh TweenProbe and must leave exactly the expected log. The single tests after it cover
 * values, control through handles, links to owners, callbacks that change the tween set, and
 * delayed calls. Getters and setters mostly capture test variables by reference, so the manager
 * must not be stepped once those are out of scope.
 */
#include "TweenProbe.h"

#include "engine/core/Log.h"

#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>

#include <functional>
#include <memory>

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::TweenProbe;

// ---- the ordering rules the game depends on, one table ---------------------------------

struct OrderingCase {
    // Also used as the test name suffix, so it must be unique and made of letters and digits only.
    const char* name;
    // Runs once and appends to the probe's log, both through callbacks and directly, so values and
    // events share one order.
    std::function<void(TweenProbe&)> script;
    std::vector<std::string> expected;
};

class TweenOrdering : public ::testing::TestWithParam<OrderingCase> {};

TEST_P(TweenOrdering, RecordsTheDocumentedEvents) {
    TweenProbe probe;
    GetParam().script(probe);
    EXPECT_EQ(probe.log, GetParam().expected);
}

// Two decimals hide small float errors, so values can sit in the log as strings that compare
// exactly.
std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TweenOrdering,
    ::testing::Values(
        OrderingCase{"KillDuringUpdateOnlyMarksAndStopsUpdates",
                     [](TweenProbe& p) {
                         // The values live in the probe, which outlives the script, so the tween's
                         // references stay valid after the script returns.
                         float& a = p.a;
                         float& b = p.b;
                         Tween second;
                         // Created before second, so it updates first. Capturing second by
                         // reference lets this callback kill a tween that is assigned only
                         // afterwards.
                         Tween first = p.Linear(a, 1, 1).OnUpdate([&p, &second] {
                             p.log.push_back("a.update");
                             second.Kill();
                             p.log.push_back(second.IsActive() ? "b.active" : "b.inactive");
                         });
                         second = p.Linear(b, 1, 1).OnUpdate(p.Record("b.update")).OnKill(p.Record("b.kill"));
                         // Kill runs the OnKill callback on the spot, hence b.kill is logged
                         // before b.inactive. The update then skips b, which stays at 0.00 and
                         // never logs b.update.
                         p.Frames(1, 0.1f);
                         p.log.push_back("b=" + Num(b));
                         first.Kill();
                         p.Frames(1, 0.1f);
                         p.log.push_back("count=" + std::to_string(p.manager.ActiveCount()));
                     },
                     {"a.update", "b.kill", "b.inactive", "b=0.00", "count=0"}},
        OrderingCase{"KillTrueJumpsToTheEndThenKills",
                     [](TweenProbe& p) {
                         float& v = p.a;
                         Tween t = p.Linear(v, 10, 1);
                         t.OnComplete([&p] {
                              p.log.push_back("complete v=" + Num(p.a));
                          }).OnKill(p.Record("kill"));
                         p.Frames(1, 0.25f);
                         // The value jumps from 2.5 to 10 before OnComplete runs, so that callback
                         // already reads 10.00, and OnKill follows it.
                         t.Kill(true);
                         p.log.push_back("v=" + Num(v));
                     },
                     {"complete v=10.00", "kill", "v=10.00"}},
        OrderingCase{
            "YoyoTwoLoopsEndsAtTheStart",
            [](TweenProbe& p) {
                float& v = p.a;
                // One loop goes out and the second comes back: 10 after 1 s, 5 after 1.5 s, 0
                // after 2 s. Completion therefore leaves the start value, not the end value.
                Tween t = p.Linear(v, 10, 1).SetLoops(2, LoopType::Yoyo);
                p.RecordAll(t, "t");
                p.Frames(1, 1.0f);
                p.log.push_back("v=" + Num(v));
                p.Frames(1, 0.5f);
                p.log.push_back("v=" + Num(v));
                p.Frames(1, 0.5f);
                p.log.push_back("v=" + Num(v));
            },
            {"t.start", "t.play", "t.step", "v=10.00", "v=5.00", "t.step", "t.complete", "t.kill", "v=0.00"}},
        OrderingCase{"IndependentTweenAdvancesUnderTimeScaleZero",
                     [](TweenProbe& p) {
                         float& scaled = p.a;
                         float& unscaled = p.b;
                         p.Linear(scaled, 1, 1);
                         p.Linear(unscaled, 1, 1).SetUpdate(true);
                         p.Frame(0.0f, 0.5f); // time scale 0: scaled dt is 0
                         p.log.push_back("scaled=" + Num(scaled) + " unscaled=" + Num(unscaled));
                     },
                     {"scaled=0.00 unscaled=0.50"}},
        OrderingCase{"JoinAfterAppendIntervalStartsAtTheIntervalStart",
                     [](TweenProbe& p) {
                         float& a = p.a;
                         float& b = p.b;
                         Sequence s = p.manager.CreateSequence();
                         // Join lines up with the start of the last appended item, here the
                         // interval beginning at 1 s. b therefore runs from 1 s to 2 s, the total
                         // stays 2 s, and at 1.5 s b is half done.
                         s.Append(p.Linear(a, 1, 1)).AppendInterval(1).Join(p.Linear(b, 1, 1));
                         p.log.push_back("duration=" + Num(s.Duration()));
                         p.Frames(1, 1.5f);
                         p.log.push_back("a=" + Num(a) + " b=" + Num(b));
                     },
                     {"duration=2.00", "a=1.00 b=0.50"}},
        OrderingCase{"SetLoopsAfterStartIsIgnored",
                     [](TweenProbe& p) {
                         float& v = p.a;
                         Tween t = p.Linear(v, 1, 1);
                         t.OnComplete(p.Record("complete"));
                         p.Frames(1, 0.5f);
                         // The tween has already played 0.5 s, so the loop count stays at 1 and
                         // the next half second completes it.
                         t.SetLoops(3);
                         p.log.push_back("loops=" + std::to_string(t.Loops()));
                         p.Frames(1, 0.5f);
                     },
                     {"loops=1", "complete"}},
        OrderingCase{"CallbackOrderOverLoopsAndDelay",
                     [](TweenProbe& p) {
                         float& v = p.a;
                         // The delay takes 0.5 s and each loop another 0.5 s, so the end is at 1.5
                         // s. The frames reach 0.25, 0.75, 1.25 and 1.75 s: still waiting, in the
                         // first loop, in the second loop, and past the end. The start and play
                         // events wait for the delay to run out, and the delay is not repeated
                         // before the second loop.
                         Tween t = p.Linear(v, 1, 0.5f).SetDelay(0.5f).SetLoops(2);
                         p.RecordAll(t, "t");
                         p.Frames(1, 0.25f);
                         p.log.push_back("delay");
                         p.Frames(1, 0.5f); // delay ends, 0.25 s played
                         p.Frames(1, 0.5f); // first loop ends
                         p.Frames(1, 0.5f);
                     },
                     {"delay", "t.start", "t.play", "t.step", "t.step", "t.complete", "t.kill"}},
        OrderingCase{"OneFrameCrossingSeveralLoopsReportsEachStep",
                     [](TweenProbe& p) {
                         float& v = p.a;
                         // A 1 s frame covers all three 0.1 s loops, yet each reports its own
                         // step. Incremental looping adds 1 per loop, which gives 3.
                         Tween t = p.Linear(v, 1, 0.1f).SetLoops(3, LoopType::Incremental);
                         t.OnStepComplete(p.Record("step")).OnComplete(p.Record("complete"));
                         p.Frames(1, 1.0f);
                         p.log.push_back("v=" + Num(v));
                     },
                     {"step", "step", "step", "complete", "v=3.00"}}),
    [](const ::testing::TestParamInfo<OrderingCase>& info) { return std::string(info.param.name); });

// ---- values ----------------------------------------------------------------------------

TEST(Tween, DefaultEaseIsOutQuad) {
    TweenProbe p;
    float v = 0;
    // No SetEase here. Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75, so the value is 7.5; a
    // linear tween would give 5.
    p.manager.To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f);
    p.Frames(1, 0.5f);
    EXPECT_NEAR(v, 7.5f, 1e-5f);
}

TEST(Tween, StartValueIsReadWhenTheDelayEnds) {
    TweenProbe p;
    float v = 0;
    p.Linear(v, 10, 1).SetDelay(0.5f);
    p.Frames(1, 0.25f);
    EXPECT_EQ(v, 0.0f) << "the setter must not run during the delay";
    v = 6; // something else moves the value meanwhile
    // This frame only uses up the rest of the delay. The start is then read as 6, and half of the
    // way to 10 is 8; a start read at creation would have given 5.
    p.Frames(1, 0.25f);
    p.Frames(1, 0.5f);
    EXPECT_NEAR(v, 8.0f, 1e-5f);
}

TEST(Tween, RelativeEndIsAnOffsetFromTheStart) {
    TweenProbe p;
    float v = 3;
    // The end value 2 is added to the start value 3, so the tween finishes at 5 instead of moving
    // down to 2.
    p.Linear(v, 2, 1).SetRelative();
    p.Frames(2, 0.5f);
    EXPECT_NEAR(v, 5.0f, 1e-5f);
}

TEST(Tween, IncrementalLoopsKeepGoing) {
    TweenProbe p;
    float v = 1;
    // Each loop carries on by the same difference of 1. After 2.5 s that is two finished loops and
    // a half: 1 + 2.5 = 3.5. With endless loops the total duration is infinite.
    Tween t = p.Linear(v, 2, 1).SetLoops(-1, LoopType::Incremental);
    p.Frames(5, 0.5f);
    EXPECT_NEAR(v, 3.5f, 1e-5f);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(t.CompletedLoops(), 2);
    EXPECT_TRUE(std::isinf(t.Duration()));
}

TEST(Tween, RestartLoopsJumpBackToTheStart) {
    TweenProbe p;
    float v = 0;
    p.Linear(v, 10, 1).SetLoops(3);
    // The 0.25 s left over after the first loop is carried into the second, giving 2.5 of 10.
    p.Frames(1, 1.25f);
    EXPECT_NEAR(v, 2.5f, 1e-4f);
}

TEST(Tween, FromJumpsToTheGivenValueAndTweensBack) {
    TweenProbe p;
    float v = 4;
    // From writes the given value at once, before any update, and makes the earlier value 4 the
    // end. Halfway back from 10 to 4 is 7.
    p.Linear(v, 10, 1).From();
    EXPECT_EQ(v, 10.0f);
    p.Frames(1, 0.5f);
    EXPECT_NEAR(v, 7.0f, 1e-5f);
    p.Frames(1, 0.5f);
    EXPECT_NEAR(v, 4.0f, 1e-5f);
}

TEST(Tween, IntegerTweensRoundEveryStep) {
    TweenProbe p;
    int v = 0;
    // Keeps every value handed to the setter, because the last one alone would not show the
    // rounding.
    std::vector<int> seen;
    p.manager
        .To([&] { return v; },
            [&](int x) {
                v = x;
                seen.push_back(x);
            },
            3, 1.0f)
        .SetEase(Ease::Linear);
    p.Frames(4, 0.25f);
    // 0.75 -> 1, 1.5 -> 2 (half to even), 2.25 -> 2, 3
    EXPECT_THAT(seen, ElementsAre(1, 2, 2, 3));
}

TEST(Tween, VectorQuaternionAndCurveEasedTweens) {
    TweenProbe p;
    glm::vec3 pos(0);
    p.manager.To([&] { return pos; }, [&](const glm::vec3& x) { pos = x; }, glm::vec3(2, 4, -2), 1.0f)
        .SetEase(AnimationCurve::Linear(0, 0, 2, 1)); // curve time 0..2 maps to the tween's 0..1
    // glm's constructor takes w first, so this is the identity rotation.
    glm::quat q(1, 0, 0, 0);
    const glm::quat end = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    p.manager.To([&] { return q; }, [&](const glm::quat& x) { q = x; }, end, 1.0f).SetEase(Ease::Linear);
    p.Frames(1, 0.5f);
    EXPECT_NEAR(pos.x, 1.0f, 1e-5f);
    EXPECT_NEAR(pos.y, 2.0f, 1e-5f);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 1e-3f);
}

TEST(Tween, ZeroDurationCompletesOnTheFirstUpdateEvenWithoutTime) {
    TweenProbe p;
    float v = 0;
    // Creating the tween writes nothing, even with no duration. The first update finishes it
    // although that update brings no time.
    Tween t = p.Linear(v, 5, 0);
    t.OnComplete(p.Record("complete"));
    EXPECT_EQ(v, 0.0f);
    p.Frame(0.0f, 0.0f);
    EXPECT_EQ(v, 5.0f);
    EXPECT_THAT(p.log, ElementsAre("complete"));
    EXPECT_FALSE(t.IsActive());
}

// ---- control ---------------------------------------------------------------------------

TEST(Tween, PausePlayAndOnPlayOnResume) {
    TweenProbe p;
    float v = 0;
    Tween t = p.Linear(v, 1, 1);
    t.OnPlay(p.Record("play")).OnPause(p.Record("pause"));
    p.Frames(1, 0.25f);
    t.Pause();
    // A whole second passes while paused and moves neither the value nor the elapsed time. OnPlay
    // runs at the first start and again on resuming, which is why play is logged twice.
    p.Frames(4, 0.25f);
    EXPECT_NEAR(v, 0.25f, 1e-6f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    p.Frames(1, 0.25f);
    EXPECT_NEAR(v, 0.5f, 1e-6f);
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-6f);
    EXPECT_THAT(p.log, ElementsAre("play", "pause", "play"));
}

TEST(Tween, RestartReplaysWithoutASecondStart) {
    TweenProbe p;
    float v = 0;
    // With auto-kill on, completion would end the tween and the later Restart would have nothing
    // to act on.
    Tween t = p.Linear(v, 1, 1).SetAutoKill(false);
    t.OnStart(p.Record("start")).OnComplete(p.Record("complete"));
    p.Frames(1, 1.0f);
    EXPECT_TRUE(t.IsActive()) << "auto-kill off keeps a finished tween";
    // Restart writes the start value immediately. OnStart stays a one-time event, while OnComplete
    // runs again for the second play.
    t.Restart();
    EXPECT_EQ(v, 0.0f);
    p.Frames(1, 0.5f);
    EXPECT_NEAR(v, 0.5f, 1e-6f);
    p.Frames(1, 0.5f);
    EXPECT_THAT(p.log, ElementsAre("start", "complete", "complete"));
}

TEST(Tween, CompleteIgnoresEndlessLoops) {
    TweenProbe p;
    float v = 0;
    // Endless loops have no final state to jump to, so Complete leaves the tween running and
    // Kill(true) acts like a plain Kill.
    Tween endless = p.Linear(v, 1, 1).SetLoops(-1);
    p.Frames(1, 0.5f);
    endless.Complete();
    EXPECT_TRUE(endless.IsActive());
    endless.Kill(true); // nothing to complete: just dies
    EXPECT_FALSE(endless.IsActive());
}

TEST(Tween, HandlesStaySafeAfterKillAndWhenEmpty) {
    TweenProbe p;
    float v = 0;
    Tween t = p.Linear(v, 1, 1);
    t.Kill();
    // From here on each call goes to a dead tween and must do nothing. The setters still return a
    // usable handle for chaining, and the new OnComplete must not run.
    t.Kill();
    t.Play();
    t.Complete();
    t.SetEase(Ease::InBack).SetLoops(3).OnComplete([] { FAIL(); });
    p.Frames(2, 1.0f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(t.IsActive());

    // A handle that never had a tween accepts the same calls, tests as false and reports a
    // duration of 0.
    Tween none;
    none.Kill(true);
    none.Pause();
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Duration(), 0.0f);
}

TEST(Tween, HandlesOutliveTheirManager) {
    // Declared outside the block so the handle is still there when the manager is gone.
    Tween t;
    {
        TweenManager manager;
        // Declared after the manager and so destroyed before it: tearing the manager down must not
        // call the getter or setter. Nor may it run OnKill, which would fail the test.
        float v = 0;
        t = manager.To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).OnKill([] { FAIL(); });
    }
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
    t.Restart();
}

TEST(Tween, KilledTweenReleasesItsCallbacks) {
    TweenProbe p;
    auto owned = std::make_shared<int>(1);
    float v = 0;
    Tween t = p.Linear(v, 1, 1).OnComplete([owned] {});
    owned.reset();
    std::weak_ptr<int> watch;
    {
        // Once this block ends, the copy inside the OnUpdate callback is the only owner, so watch
        // expires exactly when that callback is destroyed.
        auto again = std::make_shared<int>(2);
        watch = again;
        t.OnUpdate([again] {});
    }
    // Kill only marks the tween and the next update frees its callbacks. A callback that kills its
    // own tween thus keeps its captures while it is still running.
    t.Kill();
    EXPECT_FALSE(watch.expired()) << "released only when the manager drops the tween";
    p.Frames(1, 0.1f);
    EXPECT_TRUE(watch.expired());
}

TEST(Tween, UpdateTypesAdvanceOnlyInTheirOwnPass) {
    TweenProbe p;
    float normal = 0, late = 0, fixed = 0;
    p.Linear(normal, 1, 1);
    p.Linear(late, 1, 1).SetUpdate(UpdateType::Late);
    p.Linear(fixed, 1, 1).SetUpdate(UpdateType::Fixed);
    // Each pass carries a different time step, so a tween advanced by the wrong pass would show
    // the wrong value.
    p.Frames(1, 0.5f, UpdateType::Fixed);
    p.Frames(1, 0.25f, UpdateType::Late);
    EXPECT_EQ(normal, 0.0f);
    EXPECT_NEAR(late, 0.25f, 1e-6f);
    EXPECT_NEAR(fixed, 0.5f, 1e-6f);
}

TEST(Tween, KillPauseAndCompleteByTargetOrId) {
    TweenProbe p;
    // Only the addresses matter: they are the keys that group tweens by target.
    int targetA = 0, targetB = 0;
    float a1 = 0, a2 = 0, b = 0;
    Tween ta1 = p.Linear(a1, 1, 1).SetTarget(&targetA);
    Tween ta2 = p.Linear(a2, 1, 1).SetTarget(&targetA).SetId("swell");
    Tween tb = p.Linear(b, 1, 1).SetTarget(&targetB);
    // The bulk calls return how many tweens they affected. Paused tweens still exist but do not
    // count for IsTweening.
    EXPECT_EQ(p.manager.Pause(&targetA), 2);
    p.Frames(1, 0.5f);
    EXPECT_EQ(a1, 0.0f);
    EXPECT_TRUE(p.manager.IsTweening(&targetB));
    EXPECT_FALSE(p.manager.IsTweening(&targetA));
    EXPECT_EQ(p.manager.Play(&targetA), 2);
    // This removes a2, so the Complete below finds one tween left on targetA and not two.
    EXPECT_EQ(p.manager.KillById("swell"), 1);
    EXPECT_FALSE(ta2.IsActive());
    EXPECT_EQ(p.manager.Complete(&targetA), 1);
    EXPECT_EQ(a1, 1.0f);
    // The second argument completes each tween before killing it, so b jumps to 1.
    EXPECT_EQ(p.manager.Kill(&targetB, true), 1);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(p.manager.ActiveCount(), 0u);
}

// ---- lifetime --------------------------------------------------------------------------

struct Owner {
    float value = 0;
};

TEST(Tween, LinkedTweenDiesQuietlyWithItsTarget) {
    TweenProbe p;
    auto owner = std::make_shared<Owner>();
    // The getter and setter capture a plain pointer on purpose: a shared_ptr in the tween would
    // keep the owner alive and the link would never expire.
    Owner* raw = owner.get();
    int setterCalls = 0;
    Tween t = p.manager
                  .To([raw] { return raw->value; },
                      [raw, &setterCalls](float v) {
                          raw->value = v;
                          ++setterCalls;
                      },
                      1.0f, 1.0f)
                  .SetLink(std::weak_ptr<Owner>(owner));
    p.RecordAll(t, "t");
    p.Frames(1, 0.25f);
    EXPECT_EQ(setterCalls, 1);
    owner.reset(); // the scene object is destroyed
    // 1.5 s more would have finished the tween. The unchanged setter count shows the link is
    // checked before the value is written.
    p.Frames(3, 0.5f);
    EXPECT_EQ(setterCalls, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_THAT(p.log, ElementsAre("t.start", "t.play")) << "no complete or kill callback may touch it";
}

TEST(Tween, PausedTweenWithADeadLinkIsDroppedAndReleased) {
    TweenProbe p;
    auto owner = std::make_shared<Owner>();
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    Tween t = p.manager.DelayedCall(1.0f, [captured] {}).SetLink(owner).SetUpdate(UpdateType::Late, false);
    // Leaves the tween's callback as the sole owner, so watch tells whether the tween was really
    // released and not just marked dead.
    captured.reset();
    t.Pause();
    owner.reset();
    p.Frames(1, 0.1f); // a Normal update still notices the Late, paused tween's dead link
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(watch.expired());
}

TEST(Tween, LinkedTargetGoneBeforeTheFirstUpdate) {
    TweenProbe p;
    auto owner = std::make_shared<Owner>();
    bool touched = false;
    // With no delay the call would be due in the very first update, so the link has to be checked
    // before the callback runs.
    Tween t = p.manager.DelayedCall(0.0f, [&] { touched = true; }).SetLink(owner);
    owner.reset();
    p.Frames(1, 0.1f);
    EXPECT_FALSE(touched);
    EXPECT_FALSE(t.IsActive());
}

// ---- callbacks that change the tween set ------------------------------------------------

TEST(Tween, CallbacksMayCreateAndKillTweensDuringTheUpdate) {
    TweenProbe p;
    float a = 0, b = 0, c = 0;
    Tween created;
    Tween victim;
    // Runs in the middle of the manager's update, when a reaches its end. It adds one tween and
    // kills another that the same update has not reached yet.
    p.Linear(a, 1, 0.5f).OnComplete([&] {
        created = p.Linear(b, 1, 1);
        victim.Kill();
    });
    victim = p.Linear(c, 1, 1);
    p.Frames(1, 0.5f);
    EXPECT_EQ(b, 0.0f) << "a tween created in the loop waits for the next update";
    EXPECT_EQ(c, 0.0f) << "the victim came after its killer and must not update";
    EXPECT_TRUE(created.IsActive());
    p.Frames(1, 0.5f);
    EXPECT_NEAR(b, 0.5f, 1e-6f);
    // a has finished and the victim is dead, so only the created tween is left.
    EXPECT_EQ(p.manager.ActiveCount(), 1u);
}

TEST(Tween, CallbackKillingItsOwnTweenStopsFurtherCallbacks) {
    TweenProbe p;
    float v = 0;
    Tween t;
    // Assigned to an existing variable because the step callback below reaches the tween through
    // t.
    t = p.Linear(v, 1, 0.1f).SetLoops(5);
    t.OnStepComplete([&] {
        p.log.push_back("step");
        t.Kill();
    });
    t.OnComplete(p.Record("complete"));
    // 1 s covers all five 0.1 s loops, but the kill after the first step stops the remaining steps
    // and the completion.
    p.Frames(1, 1.0f);
    EXPECT_THAT(p.log, ElementsAre("step"));
}

TEST(Tween, CompletingFromOnUpdateDoesNotRepeatCallbacks) {
    TweenProbe p;
    float v = 0;
    Tween t = p.Linear(v, 1, 1).SetLoops(2);
    // Complete reports both loops and the end from inside OnUpdate. The update that is still
    // running must not report them a second time when it resumes.
    t.OnUpdate([&] { t.Complete(); }).OnStepComplete(p.Record("step")).OnComplete(p.Record("complete"));
    p.Frames(1, 0.1f);
    EXPECT_THAT(p.log, ElementsAre("step", "step", "complete"));
    EXPECT_EQ(v, 1.0f);
}

TEST(Tween, NestedUpdateIsRefused) {
    TweenProbe p;
    float v = 0;
    // Must exist before the update so that it catches the message logged there.
    LogCapture log;
    // A nested update of 1 s would have finished the tween; 0.25 shows that only the outer frame
    // counted.
    p.Linear(v, 1, 1).OnUpdate([&] { p.manager.Update(UpdateType::Normal, 1, 1); });
    p.Frames(1, 0.25f);
    EXPECT_NEAR(v, 0.25f, 1e-6f);
    EXPECT_EQ(log.Count("inside a tween callback"), 1u);
}

// ---- delayed calls -----------------------------------------------------------------------

TEST(DelayedCall, IgnoresTimeScaleByDefaultAndFiresOnce) {
    TweenProbe p;
    int realCalls = 0, scaledCalls = 0;
    p.manager.DelayedCall(0.24f, [&] { ++realCalls; });
    // The final false puts this call on scaled time; the default is unscaled.
    p.manager.DelayedCall(
        0.24f, [&] { ++scaledCalls; }, false);
    // Unscaled time adds up to 0.2 s and then 0.25 s, so the real call fires in the second frame.
    // The scaled call gets no time until the 0.25 s frames below.
    p.Frame(0.0f, 0.2f);
    EXPECT_EQ(realCalls, 0);
    p.Frame(0.0f, 0.05f);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(scaledCalls, 0);
    p.Frame(0.25f, 0.25f);
    p.Frame(0.25f, 0.25f);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(scaledCalls, 1);
    EXPECT_EQ(p.manager.ActiveCount(), 0u);
}

TEST(DelayedCall, KillingItCancelsTheCall) {
    TweenProbe p;
    bool called = false;
    Tween t = p.manager.DelayedCall(0.5f, [&] { called = true; });
    p.Frames(1, 0.25f);
    t.Kill();
    // Total time reaches 1.25 s, well past the 0.5 s at which the call was due.
    p.Frames(4, 0.25f);
    EXPECT_FALSE(called);
}

} // namespace
} // namespace engine
