/*
 * Checks transform tweens by stepping a manager by hand and reading back position, scale and Euler
 * angles where the expected value is simple arithmetic. Most tests share a fixture whose manager
 * is separate from the runtime, so nothing moves until Step is called. The last test instead lets
 * Runtime::Frame drive the manager that belongs to that runtime, to show which clock feeds which
 * update type.
 */
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Compares axis by axis so a failure names the axis; rotation checks pass a looser tolerance.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "axis " << i;
}

// runtime must stay declared before object and transform, because both references are initialised
// from its scene.
struct TransformTweensTest : ::testing::Test {
    Runtime runtime;
    TweenManager tweens;
    GameObject& object = runtime.GetScene().CreateGameObject("hoop");
    Transform& transform = object.GetTransform();

    // Passes dt as both scaled and unscaled time, in the Normal pass only.
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            tweens.Update(UpdateType::Normal, dt, dt);
    }
};

TEST_F(TransformTweensTest, MoveScaleAndSingleAxisShortcuts) {
    transform.SetPosition({1, 2, 3});
    DOMove(tweens, transform, {3, 2, 3}, 1).SetEase(Ease::Linear);
    DOScale(tweens, transform, 2.0f, 1).SetEase(Ease::Linear);
    // Halfway through 1 s, x is 1 + (3 - 1) / 2 = 2 and the scale is midway from 1 to 2.
    Step(0.5f);
    ExpectVec(transform.Position(), {2, 2, 3});
    ExpectVec(transform.LocalScale(), {1.5f, 1.5f, 1.5f});
    Step(0.5f);
    // An axis tween leaves the other axes to whoever else moves them.
    DOMoveY(tweens, transform, 4, 1).SetEase(Ease::Linear);
    DOLocalMoveZ(tweens, transform, 5, 1).SetEase(Ease::Linear);
    // y goes from 2 to 4 and z from 3 to 5, so halfway they read 3 and 4 while x keeps its
    // finished 3.
    Step(0.5f);
    ExpectVec(transform.Position(), {3, 3, 4});
}

TEST_F(TransformTweensTest, FastRotationTakesTheShortWayPerAxis) {
    // From 350 to 10 the short way is 20 degrees through 0, so the midpoint is 0; the long way
    // would pass 180.
    transform.SetLocalEulerAngles({0, 0, 350});
    DOLocalRotate(tweens, transform, {0, 0, 10}, 1).SetEase(Ease::Linear);
    Step(0.5f);
    ExpectVec(transform.LocalEulerAngles(), {0, 0, 0}, 1e-3f);
}

TEST_F(TransformTweensTest, BeyondAndAddModesSpinFullTurns) {
    // This mode keeps the whole 360, so a quarter of the time gives 90; a shortest-way turn would
    // see no difference to cover.
    DOLocalRotate(tweens, transform, {0, 0, 360}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Step(0.25f);
    ExpectVec(transform.LocalEulerAngles(), {0, 0, 90}, 1e-3f);
    // Without this the first spin would go on writing the same rotation.
    tweens.KillAll();

    // The shine spin: +360 about the forward axis on top of the current rotation, for ever.
    transform.SetLocalEulerAngles({0, 0, 30});
    DOLocalRotate(tweens, transform, {0, 0, 360}, 6, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetLoops(-1);
    // 360 degrees in 6 s is 60 per second, so 1.5 s adds 90 to the initial 30. Another 6 s is one
    // whole loop and lands on 120 again.
    Step(1.5f);
    ExpectVec(transform.LocalEulerAngles(), {0, 0, 120}, 1e-2f);
    Step(6.0f);
    ExpectVec(transform.LocalEulerAngles(), {0, 0, 120}, 1e-2f);
}

TEST_F(TransformTweensTest, NeedleSwingsBackAndForthByCurve) {
    transform.SetLocalEulerAngles({0, 0, 45});
    DOLocalRotate(tweens, transform, {0, 0, -45}, 1)
        .SetEase(AnimationCurve::Linear(0, 0, 1, 1))
        .SetLoops(-1, LoopType::Yoyo);
    Step(0.5f);
    ExpectVec(transform.LocalEulerAngles(), {0, 0, 0}, 1e-3f);
    Step(0.5f);
    ExpectVec(transform.LocalEulerAngles(), {0, 0, 315}, 1e-3f);
    // The return leg has run 0.75 s of its 1 s: -45 + 0.75 * 90 = 22.5.
    Step(0.75f);
    ExpectVec(transform.LocalEulerAngles(), {0, 0, 22.5f}, 1e-3f);
}

TEST_F(TransformTweensTest, KillByTransformStopsItsTweensOnly) {
    GameObject& other = runtime.GetScene().CreateGameObject("other");
    DOScale(tweens, transform, 3.0f, 1);
    DOMove(tweens, transform, {1, 1, 1}, 1);
    DOScale(tweens, other.GetTransform(), 3.0f, 1);
    // The result is the number of tweens killed, and they leave ActiveCount at once, with no
    // update in between.
    EXPECT_EQ(DOKill(tweens, transform), 2);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TransformTweensTest, DestroyedObjectEndsItsTweensWithoutTouchingIt) {
    GameObject& ball = runtime.GetScene().CreateGameObject("ball");
    bool completed = false;
    Tween t = DOMove(tweens, ball.GetTransform(), {5, 0, 0}, 1).OnComplete([&] { completed = true; });
    Step(0.25f);
    runtime.GetScene().DestroyImmediate(ball);
    // 1.25 s in total would have finished the tween, so the missing completion shows it was
    // dropped.
    Step(1.0f); // would write through a dangling transform without the link
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// The manager as the runtime drives it: Normal after Updates, Fixed per physics step.
TEST(TweenSystem, RuntimeFramesDriveEachUpdateType) {
    Runtime runtime;
    TweenManager& tweens = TweenSystem::Of(runtime);
    EXPECT_EQ(&TweenSystem::Of(runtime), &tweens) << "one manager per runtime";
    float normal = 0, independent = 0, fixed = 0;
    // Runs from 0 to 1 in 1 s, so the value equals the seconds that tween has received.
    auto linear = [&](float& v) {
        return tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    };
    linear(normal);
    linear(independent).SetUpdate(true);
    linear(fixed).SetUpdate(UpdateType::Fixed);
    runtime.Frame(0.1f, 0.1f);
    EXPECT_NEAR(normal, 0.1f, 1e-4f);
    EXPECT_NEAR(independent, 0.1f, 1e-4f);
    EXPECT_NEAR(fixed, 0.1f, 1e-4f); // five 0.02 s physics steps

    runtime.GetTime().SetTimeScale(0.0f);
    // Two frames of 0.1 s unscaled time take only the independent tween from 0.1 to 0.3.
    runtime.Frame(0.1f, 0.1f);
    runtime.Frame(0.1f, 0.1f);
    EXPECT_NEAR(normal, 0.1f, 1e-4f) << "time scale 0 stops scaled tweens";
    EXPECT_NEAR(fixed, 0.1f, 1e-4f) << "and the physics steps";
    EXPECT_NEAR(independent, 0.3f, 1e-4f);
}

} // namespace
} // namespace engine
