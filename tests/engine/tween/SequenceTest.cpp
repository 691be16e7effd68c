/*
 * Plays sequences of tweens with hand-fed frame times and checks the animated values, the timeline
 * length and the order of callbacks. TweenProbe supplies the manager, linear tweens on a float,
 * callbacks that append a name to its log, and frames of a chosen length. A test builds its
 * timeline first and then advances it, because a sequence refuses changes once it has started.
 * Tweens put into a sequence are driven by it and can no longer be controlled alone.
 */
#include "TweenProbe.h"

#include "engine/core/Log.h"

#include <gmock/gmock.h>

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::TweenProbe;

TEST(Sequence, AppendedTweensStartFromWhereTheValueIsWhenReached) {
    TweenProbe p;
    float v = 0;
    Sequence s = p.manager.CreateSequence();
    // The second tween must read its start value when it is reached, where v is 10. Read while the
    // sequence is being built, it would be 0 and the tween would run from 0 to 0.
    s.Append(p.Linear(v, 10, 1)).Append(p.Linear(v, 0, 1));
    EXPECT_EQ(s.Duration(), 2.0f);
    p.Frames(1, 0.5f);
    EXPECT_NEAR(v, 5.0f, 1e-5f);
    p.Frames(2, 0.5f);
    EXPECT_NEAR(v, 5.0f, 1e-5f) << "second half: 10 -> 0";
    p.Frames(1, 0.5f);
    EXPECT_NEAR(v, 0.0f, 1e-5f);
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, TimelinePlacementRules) {
    TweenProbe p;
    float a = 0, b = 0, c = 0, d = 0;
    Sequence s = p.manager.CreateSequence();
    s.Append(p.Linear(a, 1, 1));       // a: 0..1
    s.Join(p.Linear(b, 1, 0.5f));      // b: with a, 0..0.5
    s.Insert(2.0f, p.Linear(c, 1, 1)); // c: 2..3, leaving a gap
    s.Prepend(p.Linear(d, 1, 0.5f));   // d: 0..0.5, everything else 0.5 later
    s.PrependInterval(0.5f);           // and another 0.5
    // The two prepends move everything else by 1.0 in total: d runs 0.5..1, a 1..2, b 1..1.5 and c
    // 3..4. At 1.25 that puts a at a quarter and b at half, and at 3.5 c is halfway.
    EXPECT_FLOAT_EQ(s.Duration(), 4.0f);
    p.Frames(1, 1.25f);
    EXPECT_EQ(d, 1.0f);
    EXPECT_NEAR(a, 0.25f, 1e-5f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_EQ(c, 0.0f);
    p.Frames(1, 2.25f);
    EXPECT_NEAR(c, 0.5f, 1e-5f);
}

TEST(Sequence, NestedDelayBecomesAnOffsetAndJoinFollowsIt) {
    // The meter's perfect effect: a fill and, 0.2 s later, a fade, in parallel.
    TweenProbe p;
    float fill = 0, alpha = 1;
    Sequence s = p.manager.CreateSequence();
    s.Append(p.Linear(fill, 1, 0.15f));
    s.Join(p.Linear(alpha, 0, 2).SetDelay(0.2f));
    // The delay counts towards the length: the fade joins at 0, waits 0.2 and runs for 2. At 1.2
    // it has run for 1 second, so alpha is 0.5.
    EXPECT_FLOAT_EQ(s.Duration(), 2.2f);
    p.Frames(1, 0.2f);
    EXPECT_EQ(fill, 1.0f);
    EXPECT_EQ(alpha, 1.0f);
    p.Frames(1, 1.0f);
    EXPECT_NEAR(alpha, 0.5f, 1e-5f);
}

TEST(Sequence, CallbacksFireOnceAtTheirTime) {
    TweenProbe p;
    float v = 0;
    Sequence s = p.manager.CreateSequence();
    s.InsertCallback(0.0f, p.Record("at0"));
    s.Append(p.Linear(v, 1, 1).OnComplete(p.Record("tween.complete")));
    s.AppendCallback(p.Record("after"));
    s.AppendInterval(0.5f);
    s.OnComplete(p.Record("seq.complete"));
    // Two frames of zero length: the first must fire the callback placed at time 0, and the second
    // must not fire it again although time has not moved.
    p.Frame(0.0f, 0.0f);
    p.Frame(0.0f, 0.0f);
    EXPECT_THAT(p.log, ElementsAre("at0"));
    p.Frames(2, 0.5f);
    EXPECT_THAT(p.log, ElementsAre("at0", "tween.complete", "after"));
    // The trailing interval moves the end to 1.5, so completion belongs to these frames and not to
    // the ones in which the tween ended.
    p.Frames(2, 0.5f);
    EXPECT_THAT(p.log, ElementsAre("at0", "tween.complete", "after", "seq.complete"));
}

TEST(Sequence, EmptySequenceCompletesOnItsFirstUpdate) {
    // The camera's jump: an empty sequence whose completion callback is added afterwards.
    TweenProbe p;
    Sequence s = p.manager.CreateSequence();
    // Creating an empty sequence must not complete it at once, or these callbacks would come too
    // late. Each call adds to the list, and they run in the order added.
    s.AddOnComplete(p.Record("first"));
    s.AddOnComplete(p.Record("second"));
    p.Frame(0.0f, 0.0f);
    EXPECT_THAT(p.log, ElementsAre("first", "second"));
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, DefaultEaseIsLinearAndSetEaseEasesTheWholeTimeline) {
    TweenProbe p;
    float plain = 0, eased = 0;
    p.manager.CreateSequence().Append(p.Linear(plain, 1, 1));
    Sequence s = p.manager.CreateSequence();
    s.Append(p.Linear(eased, 1, 1));
    // The ease bends the sequence's own time: halfway, OutQuad gives 0.75, and the linear child is
    // then sampled at 0.75.
    s.SetEase(Ease::OutQuad);
    p.Frames(1, 0.5f);
    EXPECT_NEAR(plain, 0.5f, 1e-5f);
    EXPECT_NEAR(eased, 0.75f, 1e-5f);
}

TEST(Sequence, NestedEndlessLoopsPlayOnce) {
    TweenProbe p;
    float v = 0;
    Tween endless = p.Linear(v, 1, 1).SetLoops(-1, LoopType::Yoyo);
    Sequence s = p.manager.CreateSequence();
    s.Append(endless);
    // An endless child would give the timeline no end and nothing after it would be reached, so
    // nesting cuts its loop count to 1.
    EXPECT_EQ(endless.Loops(), 1);
    EXPECT_EQ(s.Duration(), 1.0f);
    p.Frames(1, 1.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(v, 1.0f);
}

TEST(Sequence, NestedLoopsCountTowardsTheTimeline) {
    TweenProbe p;
    float v = 0, after = 0;
    Sequence s = p.manager.CreateSequence();
    s.Append(p.Linear(v, 1, 0.5f).SetLoops(2, LoopType::Yoyo));
    s.Append(p.Linear(after, 1, 1));
    // Two loops of 0.5 plus 1 second. At 0.75 the first tween is halfway through its return trip,
    // and at 1.5 it is back at 0 while the second is halfway.
    EXPECT_EQ(s.Duration(), 2.0f);
    p.Frames(1, 0.75f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    p.Frames(1, 0.75f);
    EXPECT_NEAR(v, 0.0f, 1e-5f);
    EXPECT_NEAR(after, 0.5f, 1e-5f);
}

TEST(Sequence, RestartLoopsReplayChildrenAndCallbacks) {
    TweenProbe p;
    float v = 0;
    Sequence s = p.manager.CreateSequence();
    s.AppendCallback(p.Record("begin"));
    s.Append(p.Linear(v, 1, 1).OnComplete(p.Record("child.complete")));
    s.SetLoops(2);
    s.OnStepComplete(p.Record("seq.step")).OnComplete(p.Record("seq.complete"));
    p.Frames(1, 0.5f);
    // This frame runs from 0.5 to 1.5 and so crosses the loop end at 1.0; v has restarted and is
    // halfway again.
    p.Frames(1, 1.0f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    p.Frames(1, 0.5f);
    // A frame that crosses a loop end plays the children of both cycles, then reports the step.
    EXPECT_THAT(p.log, ElementsAre("begin", "child.complete", "begin", "seq.step", "child.complete",
                                   "seq.step", "seq.complete"));
}

TEST(Sequence, YoyoLoopsPlayTheTimelineBackwards) {
    TweenProbe p;
    float a = 0, b = 0;
    Sequence s = p.manager.CreateSequence();
    s.Append(p.Linear(a, 1, 1)).Append(p.Linear(b, 1, 1));
    s.SetLoops(2, LoopType::Yoyo);
    p.Frames(1, 2.0f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    // Elapsed time 2.5 maps back to 1.5 on the timeline, where b is half undone and a is still
    // finished. One second later it maps to 0.5, halfway through a.
    p.Frames(1, 0.5f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_EQ(a, 1.0f);
    p.Frames(1, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    p.Frames(1, 1.0f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, NoChangesOnceStartedAndBadTweensRefused) {
    TweenProbe p;
    float v = 0, w = 0;
    Sequence s = p.manager.CreateSequence();
    Tween first = p.Linear(v, 1, 1);
    s.Append(first);
    LogCapture log;
    // The four refusals are a tween that is already nested, a killed one, an empty handle and the
    // sequence itself. Each logs its own line and leaves the duration unchanged.
    s.Append(first); // already nested
    Tween dead = p.Linear(w, 1, 1);
    dead.Kill();
    s.Append(dead);
    s.Append(Tween());
    s.Append(s);
    EXPECT_EQ(log.Count("refused"), 4u);
    p.Frames(1, 0.1f);
    // Three late changes in one chain produce a single log line, and neither the length nor the
    // loop count moves.
    s.Append(p.Linear(w, 1, 5)).AppendInterval(3).SetLoops(4);
    EXPECT_EQ(log.Count("has already started"), 1u);
    EXPECT_EQ(s.Duration(), 1.0f);
    EXPECT_EQ(s.Loops(), 1);
}

TEST(Sequence, NestedTweensCannotBeControlledAlone) {
    TweenProbe p;
    float v = 0;
    Tween child = p.Linear(v, 1, 1);
    Sequence s = p.manager.CreateSequence();
    s.Append(child);
    LogCapture log;
    child.Kill();
    child.Pause();
    EXPECT_TRUE(child.IsActive());
    EXPECT_TRUE(child.IsNested());
    EXPECT_EQ(log.Count("nested in a sequence"), 2u);
    // KillAll counts the sequence alone, yet the child ends with it: being nested protects a tween
    // from direct calls, not from its owner's end.
    EXPECT_EQ(p.manager.KillAll(), 1) << "only the sequence is top level";
    EXPECT_FALSE(child.IsActive());
}

TEST(Sequence, KillingTheSequenceMidwayStopsItsChildren) {
    TweenProbe p;
    float a = 0, b = 0;
    Sequence s = p.manager.CreateSequence();
    // The callback captures the handle by reference, so s must outlive the frames. The 1.5 second
    // frame reaches half a second past the kill, and that remainder must not touch b.
    s.Append(p.Linear(a, 1, 1)).AppendCallback([&] { s.Kill(); }).Append(p.Linear(b, 1, 1));
    p.Frames(1, 1.5f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f) << "nothing after the killing callback runs";
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, KillTrueCompletesEveryChild) {
    TweenProbe p;
    float a = 0, b = 0;
    Sequence s = p.manager.CreateSequence();
    s.Append(p.Linear(a, 1, 1)).Append(p.Linear(b, 2, 1)).OnKill(p.Record("kill"));
    s.OnComplete(p.Record("complete"));
    p.Frames(1, 0.5f);
    // Killing with true jumps to the end first, so b reaches 2 although it had not begun. The
    // completion callback runs before the kill callback.
    s.Kill(true);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_THAT(p.log, ElementsAre("complete", "kill"));
}

TEST(Sequence, FixedUpdateSequenceAdvancesInPhysicsStepsOnly) {
    // The hoop shake runs on physics steps.
    TweenProbe p;
    float angle = 0;
    Sequence s = p.manager.CreateSequence();
    s.Append(p.Linear(angle, 10, 0.1f)).Append(p.Linear(angle, 0, 0.1f));
    s.SetUpdate(UpdateType::Fixed);
    // Ordinary frames must leave a fixed-update sequence alone. Five physics steps of 0.02 then
    // cover exactly the first 0.1 second tween.
    p.Frames(3, 0.016f);
    EXPECT_EQ(angle, 0.0f);
    p.Frames(5, 0.02f, UpdateType::Fixed);
    EXPECT_NEAR(angle, 10.0f, 1e-4f);
    p.Frames(5, 0.02f, UpdateType::Fixed);
    EXPECT_NEAR(angle, 0.0f, 1e-4f);
}

TEST(Sequence, SequencesNest) {
    TweenProbe p;
    float v = 0;
    Sequence inner = p.manager.CreateSequence();
    inner.Append(p.Linear(v, 1, 1)).AppendCallback(p.Record("inner"));
    Sequence outer = p.manager.CreateSequence();
    outer.AppendInterval(1).Append(inner).AppendCallback(p.Record("outer"));
    outer.SetLoops(2);
    // The inner sequence occupies 1..2 of the outer one, so 1.5 is halfway through its tween. The
    // last frame ends at 4.0, where both callbacks fall due again, the inner one first.
    p.Frames(1, 1.5f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    p.Frames(1, 1.0f); // end of the first loop, then 0.5 s into the interval of the second
    EXPECT_EQ(v, 0.0f) << "the restart rewinds nested sequences";
    p.Frames(1, 1.5f);
    EXPECT_THAT(p.log, ElementsAre("inner", "outer", "inner", "outer"));
}

} // namespace
} // namespace engine
