/*
 * Checks how frame time becomes fixed steps, scaled time and unscaled time, and how the random
 * ranges behave. The table tests feed chosen frame lengths straight to the runtime and count hook
 * entries, while the others use the driver's 1/60 s frames and read the clock afterwards.
 */
#include "CoreFixture.h"

#include <gtest/gtest.h>

using namespace coretest;

struct FixedCase {
    const char* name;
    float frameSeconds;
    float timeScale;
    int frames;
    int expectedFixedSteps;
};

class FixedStep : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedStep, RunsTheDocumentedNumberOfSteps) {
    const FixedCase& c = GetParam();
    Log log;
    Headless h;
    h.Spawn(log, "F");
    h.runtime.GetTime().SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) h.runtime.Frame(c.frameSeconds, c.frameSeconds);
    EXPECT_EQ(static_cast<int>(CountOf(log, "F.FixedUpdate")), c.expectedFixedSteps);
    EXPECT_EQ(static_cast<int>(CountOf(log, "F.Update")), c.frames) << "Update runs every frame";
}

// With a step of 0.02 s, one frame of 0.05 s gives 2 steps and leaves 0.01 s. A second frame
// brings the total to 0.10 s, hence 5. A frame of 5 s would need 250 steps but is cut to 16. Half
// speed gives 5 x 0.04 x 0.5 = 0.10 s, again 5.
INSTANTIATE_TEST_SUITE_P(Table, FixedStep,
                         testing::Values(FixedCase{"two_and_a_remainder", 0.05f, 1.0f, 1, 2},
                                         FixedCase{"remainder_carried", 0.05f, 1.0f, 2, 5},
                                         FixedCase{"hitch_capped", 5.0f, 1.0f, 1, 16},
                                         FixedCase{"time_scale_zero", 0.05f, 0.0f, 3, 0},
                                         FixedCase{"half_speed", 0.04f, 0.5f, 5, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Time, TimeScaleZeroFreezesScaledTimeNotUnscaled) {
    Headless h;
    h.runtime.GetTime().SetTimeScale(0.0f);
    h.runtime.GetTime().SetTimeScale(-1.0f); // ignored
    h.driver.RunFrames(60);
    const auto& t = h.runtime.GetTime();
    EXPECT_EQ(t.DeltaTime(), 0.0f);
    EXPECT_EQ(t.ScaledTime(), 0.0);
    EXPECT_NEAR(t.UnscaledTime(), 1.0, 1e-4);
    EXPECT_EQ(t.FixedStepCount(), 0);
}

TEST(Time, DeltaTimeInsideFixedUpdateIsTheFixedStep) {
    Headless h;
    struct Reader : engine::Component {
        // A value no step can produce, so a hook that never ran is noticed.
        float seen = -1;
        void FixedUpdate() override { seen = GetRuntime().GetTime().DeltaTime(); }
    };
    auto* r = h.scene.CreateGameObject("R").AddComponent<Reader>();
    // Three frames make 0.05 s, enough for a fixed step, which a single frame of 1/60 s is not.
    h.driver.RunFrames(3);
    EXPECT_FLOAT_EQ(r->seen, 0.02f);
    EXPECT_NEAR(h.runtime.GetTime().DeltaTime(), 1.0f / 60.0f, 1e-6);
}

TEST(Random, RangesFollowTheEngineRules) {
    engine::Random a(42), b(42);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = a.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "integer ranges exclude their maximum";
        sawMin |= v == 0;
        ASSERT_EQ(v, b.Range(0, 3)) << "same seed, same sequence";
        const float f = a.Range(1.0f, 2.0f);
        // The result is not needed, but b must draw as often as a or the two sequences drift
        // apart.
        b.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range gives back its minimum.
    EXPECT_EQ(a.Range(5, 5), 5);
}
