/*
 * Checks easing functions at hand-computed points, at both ends, with the optional third argument
 * and through their names. The tests that visit the whole enum count integers up to InOutFlash, so
 * they depend on the enumerators being contiguous with that one last; an ease added after it would
 * go unchecked.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace engine {
namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseAtKeyPoints : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseAtKeyPoints, MatchesHandComputedValue) {
    const EaseCase& c = GetParam();
    // The name and time go into the message because one body serves the whole table, and the
    // numbers alone would not tell which ease failed.
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

// The in-out forms are two half-size copies: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and
// InOutQuart at 0.75 is 1 - 8 * 0.25^4 = 0.96875. InExpo at 0.5 is 2^-5 = 0.03125. Back and
// elastic eases leave the range 0 to 1, so a negative value here is expected.
INSTANTIATE_TEST_SUITE_P(
    Eases, EaseAtKeyPoints,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::InCubic, 0.5f, 0.125f},
                      EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
                      EaseCase{Ease::InQuart, 0.5f, 0.0625f}, EaseCase{Ease::OutQuart, 0.5f, 0.9375f},
                      EaseCase{Ease::InOutQuart, 0.75f, 0.96875f}, EaseCase{Ease::InQuint, 0.5f, 0.03125f},
                      EaseCase{Ease::OutQuint, 0.5f, 0.96875f}, EaseCase{Ease::InSine, 0.5f, 0.29289322f},
                      EaseCase{Ease::OutSine, 0.5f, 0.70710678f}, EaseCase{Ease::InOutSine, 0.5f, 0.5f},
                      EaseCase{Ease::InExpo, 0.5f, 0.03125f}, EaseCase{Ease::OutExpo, 0.5f, 0.96875f},
                      EaseCase{Ease::InOutExpo, 0.25f, 0.015625f}, EaseCase{Ease::InCirc, 0.5f, 0.13397460f},
                      EaseCase{Ease::OutCirc, 0.5f, 0.86602540f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
                      EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                      EaseCase{Ease::InOutBack, 0.25f, -0.09968184f},
                      EaseCase{Ease::InElastic, 0.5f, -0.05288374f},
                      EaseCase{Ease::OutElastic, 0.5f, 0.97836626f},
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::InBounce, 0.5f, 0.234375f},
                      EaseCase{Ease::InOutBounce, 0.5f, 0.5f}, EaseCase{Ease::InOutBounce, 0.25f, 0.1171875f},
                      // Flash eases with the default overshoot run one flash: linear / quadratic.
                      EaseCase{Ease::Flash, 0.5f, 0.5f}, EaseCase{Ease::InFlash, 0.5f, 0.25f},
                      EaseCase{Ease::OutFlash, 0.5f, 0.75f}, EaseCase{Ease::InOutFlash, 0.25f, 0.125f}));

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    // The tight tolerance matters for the exponential eases: the bare formula 2^(10(t - 1)) gives
    // about 0.001 at t = 0, so the ends need exact handling.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutFlash); ++i) {
        const Ease ease = static_cast<Ease>(i);
        EXPECT_NEAR(EvaluateEase(ease, 0.0f), 0.0f, 1e-6f) << EaseName(ease);
        EXPECT_NEAR(EvaluateEase(ease, 1.0f), 1.0f, 1e-6f) << EaseName(ease);
    }
}

TEST(Ease, EvenFlashCountEndsOnTheStartValue) {
    // The third argument counts flashes here. Two of them climb to 1 at the halfway point and
    // return to 0 at the end, while three finish on 1. A count of 2.7 acts as 2 and so ends on 0.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.5f, 2.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f, 2.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f, 3.0f), 1.0f, 1e-6f);
    // A fractional count is cut to whole flashes.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f, 2.7f), 0.0f, 1e-6f);
}

TEST(Ease, BackOvershootIsConfigurable) {
    EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f); // overshoot 0 is a cubic
    // A larger overshoot dips further below zero: 3 gives 0.25 * (4 * 0.5 - 3) = -0.25, against
    // about -0.088 for the default.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.5f, 3.0f), EvaluateEase(Ease::InBack, 0.5f));
}

TEST(Ease, NamesRoundTripAndAcceptDataSpellings) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutFlash); ++i) {
        const Ease ease = static_cast<Ease>(i);
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    }
    // Letter case, underscores and hyphens do not matter when a name is looked up. Unknown and
    // empty names give nullopt rather than some default ease, which leaves that choice to the
    // caller.
    EXPECT_EQ(EaseFromName("outQuart"), Ease::OutQuart);
    EXPECT_EQ(EaseFromName("IN_OUT_BOUNCE"), Ease::InOutBounce);
    EXPECT_EQ(EaseFromName("in-out-sine"), Ease::InOutSine);
    EXPECT_EQ(EaseFromName("wobble"), std::nullopt);
    EXPECT_EQ(EaseFromName(""), std::nullopt);
}

} // namespace
} // namespace engine
