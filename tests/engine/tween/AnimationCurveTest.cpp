/*
 * Checks a keyframe curve against values worked out by hand: interpolation between keys, time
 * outside the keys, key order and the JSON form. Keys are written as time, value, in tangent, out
 * tangent, and a segment is shaped by the out tangent of its left key and the in tangent of its
 * right one. The loading tests also capture the log, since unreadable text must give the whole
 * fallback curve and a single line, while good text logs nothing.
 */
#include "engine/tween/AnimationCurve.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace engine {
namespace {

TEST(AnimationCurve, HermiteSegmentsMatchHandComputedValues) {
    // Flat tangents: value = h01(s) = -2s^3 + 3s^2.
    const AnimationCurve flat = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // With s = 0.25 the formula gives -2 * 0.015625 + 3 * 0.0625 = 0.15625. The value at 0.75 is
    // its mirror image, 1 - 0.15625.
    EXPECT_NEAR(flat.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(flat.Evaluate(0.75f), 0.84375f, 1e-6f);

    // Keys (0, 1, out 2) and (2, 3, in -1) at t = 0.5: s = 0.25, dt = 2:
    // h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875
    // 0.84375*1 + 0.140625*2*2 + 0.15625*3 + (-0.046875)*2*(-1) = 1.96875
    const AnimationCurve custom({{0, 1, 0, 2}, {2, 3, -1, 0}});
    EXPECT_NEAR(custom.Evaluate(0.5f), 1.96875f, 1e-6f);
    EXPECT_NEAR(custom.Evaluate(0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(custom.Evaluate(2.0f), 3.0f, 1e-6f);
}

TEST(AnimationCurve, LinearTangentsReproduceTheLine) {
    // Both tangents must equal the slope, here 4 / 2 = 2, for the cubic terms to cancel. Flat
    // tangents would still pass at both ends and the middle, so 0.3 and 1.7 are the telling
    // samples.
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f, 2.0f})
        EXPECT_NEAR(line.Evaluate(t), 2.0f * t, 1e-5f) << t;
}

TEST(AnimationCurve, MiddleKeyPicksTheRightSegment) {
    // The middle key arrives with slope 1 and leaves with slope -1, so using the wrong tangent or
    // segment bends one side. Time 1 belongs to both segments and must give the key's own value.
    const AnimationCurve curve({{0, 0, 1, 1}, {1, 1, 1, -1}, {2, 0, -1, -1}});
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(1.5f), 0.5f, 1e-6f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheLeftValue) {
    // Infinity put into the Hermite sum would give infinity or NaN, so such a segment has to be
    // handled apart. One infinite tangent is enough, and the jump to 5 happens exactly at the
    // right key.
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({{0, 2, 0, inf}, {1, 5, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 2.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

struct WrapCase {
    CurveWrap pre;
    // Used for times after the last key; pre covers those before the first.
    CurveWrap post;
    float t;
    float expected;
};

class CurveWrapModes : public ::testing::TestWithParam<WrapCase> {};

TEST_P(CurveWrapModes, MapTimeOutsideTheKeys) {
    const WrapCase& c = GetParam();
    // Keys span [1, 3] so that wrapping must account for a non-zero start.
    const AnimationCurve curve({{1, 0, 0.5f, 0.5f}, {3, 1, 0.5f, 0.5f}}, c.pre, c.post);
    // Tangents of 0.5 make the curve the straight line (t - 1) / 2, so the result reveals which
    // time was mapped to. Looping 7.5 gives 1 + (6.5 mod 2) = 1.5, hence 0.25. Looping 0.5
    // backwards gives 2.5, hence 0.75. Ping-pong reflects 3.5 to 2.5, hence 0.75.
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, CurveWrapModes,
                         ::testing::Values(WrapCase{CurveWrap::Clamp, CurveWrap::Clamp, 5.0f, 1.0f},
                                           WrapCase{CurveWrap::Clamp, CurveWrap::Clamp, -4.0f, 0.0f},
                                           WrapCase{CurveWrap::Clamp, CurveWrap::Loop, 3.5f, 0.25f},
                                           WrapCase{CurveWrap::Clamp, CurveWrap::Loop, 7.5f, 0.25f},
                                           WrapCase{CurveWrap::Loop, CurveWrap::Clamp, 0.5f, 0.75f},
                                           WrapCase{CurveWrap::Clamp, CurveWrap::PingPong, 3.5f, 0.75f},
                                           WrapCase{CurveWrap::Clamp, CurveWrap::PingPong, 5.5f, 0.25f},
                                           WrapCase{CurveWrap::PingPong, CurveWrap::Clamp, 0.5f, 0.25f},
                                           // Pre and post wraps are independent.
                                           WrapCase{CurveWrap::Loop, CurveWrap::Clamp, 3.5f, 1.0f}));

TEST(AnimationCurve, DegenerateCurvesStayUsable) {
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    // A single key spans no time, so wrapping by the span would divide by zero. Both sides must
    // return the key's value whatever the wrap mode.
    const AnimationCurve single({{0.5f, 7.0f, 0, 0}}, CurveWrap::Loop, CurveWrap::PingPong);
    EXPECT_EQ(single.Evaluate(-10.0f), 7.0f);
    EXPECT_EQ(single.Evaluate(10.0f), 7.0f);
    EXPECT_EQ(AnimationCurve::Constant(0, 1, 4).Evaluate(0.5f), 4.0f);
}

TEST(AnimationCurve, KeysStayOrderedByTime) {
    // The keys are given in reverse, so the constructor has to sort them. AddKey returns the index
    // where the key landed, which is 1 here, between times 0 and 1.
    AnimationCurve curve({{1, 10, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(curve.Keys().front().time, 0.0f);
    EXPECT_EQ(curve.AddKey({0.5f, 5, 0, 0}), 1u);
    EXPECT_EQ(curve.Keys()[1].value, 5.0f);
    EXPECT_EQ(curve.Evaluate(0.5f), 5.0f);
}

TEST(AnimationCurve, JsonRoundTripKeepsKeysAndWraps) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve curve({{0, 0, 0, 1.5f}, {0.5f, 2, -1, inf}, {1, 1, 0, 0}}, CurveWrap::PingPong,
                               CurveWrap::Loop);
    LogCapture log;
    // Going through text is the point: JSON has no infinity and nlohmann dumps one as null, so the
    // infinite tangent survives only if writer and reader agree on another form for it.
    const AnimationCurve back = AnimationCurve::FromJsonText(curve.ToJson().dump());
    EXPECT_EQ(back, curve);
    EXPECT_TRUE(log.Lines().empty());

    // The second key leaves out its tangents and the text has no preWrap. They default to 0 and
    // Clamp, so the midpoint is half of 2.
    const auto parsed = AnimationCurve::FromJsonText(
        R"({"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":0},{"time":1,"value":2}],"postWrap":"Loop"})");
    EXPECT_EQ(parsed.PostWrap(), CurveWrap::Loop);
    EXPECT_EQ(parsed.PreWrap(), CurveWrap::Clamp);
    EXPECT_NEAR(parsed.Evaluate(0.5f), 1.0f, 1e-6f);
    // nlohmann hook for data-asset structs.
    EXPECT_EQ(nlohmann::json(curve).get<AnimationCurve>(), curve);
}

class BadCurveJson : public ::testing::TestWithParam<const char*> {};

TEST_P(BadCurveJson, LogsOneLineAndReturnsTheFallback) {
    const AnimationCurve fallback = AnimationCurve::Constant(0, 1, 0.5f);
    LogCapture log;
    // The last argument is a label for the log line, so whoever reads it can tell which curve was
    // bad.
    const AnimationCurve curve = AnimationCurve::FromJsonText(GetParam(), fallback, "ball arc");
    EXPECT_EQ(curve, fallback);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains("ball arc"));
}

// The cases run from broken syntax down to one wrong field in one key. A single bad key rejects
// the whole curve, and time is required although tangents may be left out.
INSTANTIATE_TEST_SUITE_P(Cases, BadCurveJson,
                         ::testing::Values("{not json", "[1,2,3]", R"({"keys":5})", R"({"nokeys":[]})",
                                           R"({"keys":[7]})", R"({"keys":[{"time":"zero","value":0}]})",
                                           R"({"keys":[{"value":0}]})", R"({"keys":[],"preWrap":"Bounce"})",
                                           R"({"keys":[{"time":0,"value":0,"inTangent":"steep"}]})"));

TEST(AnimationCurve, DefaultFallbackIsTheUnitLine) {
    LogCapture log;
    const AnimationCurve curve = AnimationCurve::FromJsonText("");
    // Sampling at 0.25 tells the straight line from an eased one, which would give 0.15625; at 0.5
    // the two agree.
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.25f, 1e-6f);
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
} // namespace engine
