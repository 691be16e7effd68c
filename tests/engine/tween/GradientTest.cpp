/*
 * Checks a gradient whose colour keys and alpha keys are two separate tracks, each sampled at the
 * same time and then joined into one RGBA value. Times outside a track hold its nearest end key,
 * and a track without keys gives white or full opacity. The JSON tests compare whole gradients,
 * and bad text must give the fallback and one log line.
 */
#include "engine/tween/Gradient.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// The checks are non-fatal, so one failure still reports the remaining channels.
void ExpectColor(const glm::vec4& actual, const glm::vec4& expected) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "channel " << i;
}

const glm::vec3 RED{1, 0, 0};
const glm::vec3 GREEN{0, 1, 0};
const glm::vec3 BLUE{0, 0, 1};

TEST(Gradient, BlendInterpolatesColourAndAlphaSeparately) {
    const Gradient g({{0.0f, RED}, {1.0f, BLUE}}, {{0.0f, 1.0f}, {0.5f, 0.0f}});
    // At 0.25 the colour is a quarter of the way to blue, but alpha is already halfway, since its
    // last key sits at 0.5. At 0.75 alpha has passed that key and stays at 0.
    ExpectColor(g.Evaluate(0.25f), {0.75f, 0, 0.25f, 0.5f});
    ExpectColor(g.Evaluate(0.75f), {0.25f, 0, 0.75f, 0.0f});
}

TEST(Gradient, OutsideTheKeysHoldsTheEndKeys) {
    // A single alpha key applies at all times, including those before and after it.
    const Gradient g({{0.2f, RED}, {0.8f, GREEN}}, {{0.4f, 0.2f}});
    ExpectColor(g.Evaluate(0.0f), {1, 0, 0, 0.2f});
    ExpectColor(g.Evaluate(1.0f), {0, 1, 0, 0.2f});
    ExpectColor(g.Evaluate(-3.0f), {1, 0, 0, 0.2f});
    ExpectColor(g.Evaluate(7.0f), {0, 1, 0, 0.2f});
}

TEST(Gradient, FixedModeHoldsEachKeyUpToItsTime) {
    // In fixed mode a key's colour covers the time up to and including its own, so 0.3 is still
    // red and 0.31 is green. The empty alpha track reads as 1.
    const Gradient g({{0.3f, RED}, {0.7f, GREEN}, {1.0f, BLUE}}, {}, GradientMode::Fixed);
    ExpectColor(g.Evaluate(0.1f), {1, 0, 0, 1});
    ExpectColor(g.Evaluate(0.3f), {1, 0, 0, 1});
    ExpectColor(g.Evaluate(0.31f), {0, 1, 0, 1});
    ExpectColor(g.Evaluate(0.7f), {0, 1, 0, 1});
    ExpectColor(g.Evaluate(0.9f), {0, 0, 1, 1});
}

TEST(Gradient, EmptyGradientIsOpaqueWhite) {
    ExpectColor(Gradient().Evaluate(0.5f), {1, 1, 1, 1});
    ExpectColor(Gradient::TwoColor({0, 0, 0, 0}, {1, 1, 1, 1}).Evaluate(0.5f), {0.5f, 0.5f, 0.5f, 0.5f});
}

TEST(Gradient, JsonAcceptsEveryColourSpellingAndRoundTrips) {
    LogCapture log;
    const Gradient a = Gradient::FromJsonText(
        R"({"colorKeys":[{"time":0,"color":[1,0,0]},{"time":1,"color":{"r":0,"g":0,"b":1}}],)"
        R"("alphaKeys":[{"time":0,"alpha":1},{"time":1,"alpha":0.5}],"mode":"Blend"})");
    // The same gradient with its keys in reverse order and no mode, so equality needs sorting and
    // Blend as the default. The fourth colour component, 0.3, is ignored: alpha comes from the
    // alpha keys.
    const Gradient b = Gradient::FromJsonText(
        R"({"colorKeys":[{"time":1,"color":"#0000FF"},{"time":0,"color":[1,0,0,0.3]}],)"
        R"("alphaKeys":[{"time":1,"alpha":0.5},{"time":0,"alpha":1}]})");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(a, b);
    ExpectColor(a.Evaluate(0.5f), {0.5f, 0, 0.5f, 0.75f});
    EXPECT_EQ(Gradient::FromJson(a.ToJson()), a);
    // Both key lists may be absent, so a text with nothing but a mode is valid.
    EXPECT_EQ(Gradient::FromJsonText(R"({"mode":"Fixed"})").Mode(), GradientMode::Fixed);
}

class BadGradientJson : public ::testing::TestWithParam<const char*> {};

TEST_P(BadGradientJson, LogsOneLineAndReturnsTheFallback) {
    const Gradient fallback = Gradient::TwoColor({0, 1, 0, 1}, {1, 0, 0, 1});
    LogCapture log;
    EXPECT_EQ(Gradient::FromJsonText(GetParam(), fallback, "stamina bar"), fallback);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("stamina bar"));
}

// A colour array of two numbers, a hex colour of five digits and one with letters beyond F are
// refused, as is an unknown mode name. One bad key discards the whole gradient.
INSTANTIATE_TEST_SUITE_P(Cases, BadGradientJson,
                         ::testing::Values("", "[]", R"({"colorKeys":{}})", R"({"colorKeys":[{"time":0}]})",
                                           R"({"colorKeys":[{"time":0,"color":[1,0]}]})",
                                           R"({"colorKeys":[{"time":0,"color":"#12345"}]})",
                                           R"({"colorKeys":[{"time":0,"color":"#GG0000"}]})",
                                           R"({"alphaKeys":[{"time":0}]})", R"({"mode":"Smooth"})"));

} // namespace
} // namespace engine
