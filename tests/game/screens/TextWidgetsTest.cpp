/*
 * Covers the game's text helpers: short number formats, counting tweens, the label that counts and
 * types, the shadow that copies another text, and the typewriter for styled text. Most tests set a
 * text, run a known number of frames at 60 per second and compare the string on the element, so
 * the expected values depend on those frame counts. Number formatting needs no runtime and is
 * tested as a plain table.
 */
#include "ScreensFixture.h"

#include "engine/ui/TextElement.h"
#include "game/ui/IntIncreaser.h"
#include "game/ui/ReadableNumbers.h"
#include "game/ui/StringUtility.h"
#include "game/ui/TextShadow.h"
#include "game/ui/TypeText.h"
#include "game/ui/ZentoTMP.h"

namespace screenstest {
namespace {

using game::ReadableNumbers;

// Up to 99999 a number is written out. Above that it gets a suffix and at most three digits, with
// the rest cut off: 1239999 is 1.239999 million and shows 1.23M, not 1.24M. Zeros at the end of
// the fraction go too, so 2000000 is 2M. 99999.5 is already past the limit and shows 99.9K.
TEST(ReadableNumbers, CutsOffInsteadOfRoundingUp) {
    struct Case {
        double n;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},           {12345, "12345"},        {99999, "99999"},       {99999.5, "99.9K"},
        {100000, "100K"},   {123999, "123K"},         {999999, "999K"},       {1000000, "1M"},
        {1234567, "1.23M"}, {1239999, "1.23M"},       {2000000, "2M"},        {9999999, "9.99M"},
        {10000000, "10M"},  {12345678, "12.3M"},      {99999999, "99.9M"},    {123456789, "123M"},
        {999999999, "999M"}, {1000000000, "1B"},      {1234567890, "1.23B"},  {2147483647, "2.14B"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadableNumbers::FormatNumber(c.n), c.text) << c.n;
}

TEST_F(ScreensTest, CounterReportsEachNewWholeNumberOnce) {
    std::vector<int> seen;
    auto up = game::IntIncreaser::Increase(*tweens, 0, 3, [&](int v) { seen.push_back(v); }, 0.5f);
    Seconds(0.6f);
    // The start value 0 is not reported, since the caller already shows it; frames that stay on
    // the same whole number add nothing.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    seen.clear();
    auto same = game::IntIncreaser::Increase(*tweens, 5, 5, [&](int v) { seen.push_back(v); }, 0.5f);
    Seconds(0.6f);
    // With equal ends there is no new number, so the callback must not run.
    EXPECT_TRUE(seen.empty());

    // Near two billion a float moves in steps of 128, so counting in floats would end at
    // 2000000128 and not at 2000000100.
    auto big = game::IntIncreaser::Increase(*tweens, 2000000000, 2000000100, [&](int v) { seen.push_back(v); }, 0.5f);
    Seconds(0.6f);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 2000000100) << "large balances land exactly";
}

class ZentoTextTest : public ScreensTest {
protected:
    ZentoTextTest() {
        engine::GameObject& object = runtime.GetScene().CreateGameObject("Label");
        engine::RectTransform::Of(object);
        text = object.AddComponent<game::ZentoTMP>();
        Frames(1);
    }
    game::ZentoTMP* text = nullptr;
};

TEST_F(ZentoTextTest, ReadableNumbersAndCountingUp) {
    text->IsReadableNumber = true;
    text->SetText("1234567");
    EXPECT_EQ(text->Text(), "1.23M");
    // The cache keeps the exact number although the label shows a shortened one; the next count
    // starts from it.
    EXPECT_EQ(text->NumberCache(), 1234567);
    EXPECT_FALSE(text->RaycastTarget()) << "labels never eat touches";

    text->SetText("100", true); // counts from the cached number over a second
    Seconds(0.5f);
    // Together 1.1 s, just past the one second that the count takes. It runs downwards here, from
    // 1234567 to 100.
    Seconds(0.6f);
    EXPECT_EQ(text->Text(), "100");
    EXPECT_EQ(text->NumberCache(), 100);
}

TEST_F(ScreensTest, ShadowFollowsItsTextsWordsSizeWrappingAndShrinkToFit) {
    engine::GameObject& object = runtime.GetScene().CreateGameObject("Label");
    auto* source = object.AddComponent<engine::TextElement>();
    auto* shadow = runtime.GetScene().CreateGameObject("Shadow").AddComponent<engine::TextElement>();
    auto* follow = shadow->GetGameObject().AddComponent<game::TextShadow>();
    follow->Source = source;
    source->SetFontSize(130.0f);
    source->SetText("CONNECTION LOST");
    Frames(1);
    EXPECT_EQ(shadow->Text(), "CONNECTION LOST");
    EXPECT_EQ(shadow->FontSize(), 130.0f);
    source->SetAutoSize(true, 36.0f, 130.0f);
    source->SetFontSize(96.0f);
    // Flipping the present value makes this a real change whichever way the default is.
    source->SetWrapping(!source->Wrapping());
    Frames(1);
    EXPECT_EQ(shadow->FontSize(), 96.0f);
    EXPECT_EQ(shadow->Wrapping(), source->Wrapping());
    EXPECT_TRUE(shadow->AutoSize());
    EXPECT_EQ(shadow->AutoSizeMin(), 36.0f);
    EXPECT_EQ(shadow->AutoSizeMax(), 130.0f);
    // Quiet frames copy nothing, yet a change to either text, or a new source, is caught up.
    Frames(3);
    source->SetText("RECONNECTING");
    Frames(1);
    EXPECT_EQ(shadow->Text(), "RECONNECTING");
    // Here the source has not changed, only the copy, so watching the source alone would leave
    // "stray" on screen.
    shadow->SetText("stray");
    Frames(1);
    EXPECT_EQ(shadow->Text(), "RECONNECTING");
    auto* other = runtime.GetScene().CreateGameObject("Other").AddComponent<engine::TextElement>();
    other->SetText("ONLINE");
    // The new source was set up before the shadow knew it. Its text and size must be copied
    // because the source itself changed, with no later edit to trigger it.
    follow->Source = other;
    Frames(1);
    EXPECT_EQ(shadow->Text(), "ONLINE");
    EXPECT_EQ(shadow->FontSize(), other->FontSize());
}

TEST_F(ZentoTextTest, TypingWaitsLongerAfterPunctuation) {
    // H, i, comma, space, y: 0.015 after H and i, 0.075 after the comma, 0.015 after the space.
    bool finished = false;
    text->TypeText("Hi, y", [&] { finished = true; });
    // The letters still to come are already in the string, behind an alpha tag that hides them.
    // Cutting at the tag leaves what a player sees.
    auto visible = [&] {
        const std::string& t = text->Text();
        const size_t at = t.find(game::ZentoTMP::AlphaOpenBracket);
        return at == std::string::npos ? t : t.substr(0, at);
    };
    EXPECT_EQ(visible(), "H");
    Frames(1); // 0.0167 s
    EXPECT_EQ(visible(), "Hi");
    Frames(1);
    EXPECT_EQ(visible(), "Hi,");
    Frames(3);
    EXPECT_EQ(visible(), "Hi,") << "the comma holds for 0.075 s";
    // The comma came out at 0.033 s and holds for 0.075 s, so the space is due at about 0.108 s:
    // not yet at five frames (0.083 s), but out at seven (0.117 s).
    Frames(2);
    EXPECT_EQ(visible(), "Hi, ");
    EXPECT_FALSE(finished);
    Frames(2);
    EXPECT_EQ(text->Text(), "Hi, y");
    EXPECT_TRUE(finished);
}

TEST_F(ZentoTextTest, FinishingTypingShowsAllWithoutTheCallback) {
    bool finished = false;
    text->TypeText("Long sentence.", [&] { finished = true; });
    text->FinishTypeText();
    // Half a second is more than the 14 characters need, so typing that was still running would
    // have called back by now.
    Frames(30);
    EXPECT_EQ(text->Text(), "Long sentence.");
    EXPECT_FALSE(finished);
}

TEST_F(ScreensTest, TypewriterShowsStyledSpansWhole) {
    ASSERT_NE(game::TypeText::Instance, nullptr);
    engine::GameObject& object = runtime.GetScene().CreateGameObject("Story");
    auto* target = object.AddComponent<engine::TextElement>();
    bool ended = false;
    game::TypeText::Instance->SetText(target, "a<b>bold</b>c", 0.0f, {}, [&] { ended = true; });
    Frames(1);
    EXPECT_EQ(target->Text(), "a");
    Frames(1); // 0.025 s after the a
    // The tagged span appears in one step with both its tags, so a half-written tag never shows as
    // text.
    EXPECT_EQ(target->Text(), "a<b>bold</b>");
    // The span came out one frame ago at most; 0.35 s is still inside its 0.4 s pause, and the
    // next 0.1 s goes past it.
    Seconds(0.35f);
    EXPECT_EQ(target->Text(), "a<b>bold</b>") << "0.4 s after a span";
    Seconds(0.1f);
    EXPECT_EQ(target->Text(), "a<b>bold</b>c");
    Seconds(0.1f);
    EXPECT_TRUE(ended);

    std::vector<int> breaks;
    game::TypeText::Instance->SetText(target, "one\ntwo\nthree", 0.0f, [&](int n) { breaks.push_back(n); }, {});
    // Two frames are too short to type "one" at 0.025 s a letter, so both line breaks, numbered
    // from 0, must be reported by the stop, which also shows the rest of the text.
    Frames(2);
    game::TypeText::Instance->OnStop();
    EXPECT_EQ(target->Text(), "one\ntwo\nthree");
    EXPECT_EQ(breaks, (std::vector<int>{0, 1}));
}

} // namespace
} // namespace screenstest

namespace screenstest {
namespace {

TEST_F(ScreensTest, CounterTextCountsBetweenItsPrefixAndSuffix) {
    engine::GameObject& object = runtime.GetScene().CreateGameObject("Rank");
    auto* rank = object.AddComponent<engine::TextElement>();
    // Without a text to write to, the call returns an empty tween and must not crash.
    EXPECT_FALSE(game::Extensions::SetTextWithTween(nullptr, 1, 2, 1.0f, "#", ""));
    auto tween = game::Extensions::SetTextWithTween(rank, 250, 12, 1.0f, "#", "");
    Seconds(0.5f);
    const int midway = std::stoi(rank->Text().substr(1));
    EXPECT_EQ(rank->Text()[0], '#');
    // Only the range is checked at half time, so the test holds for different easing curves. The
    // count runs downwards, from 250 to 12.
    EXPECT_LT(midway, 250);
    EXPECT_GT(midway, 12);
    Seconds(0.6f);
    EXPECT_EQ(rank->Text(), "#12");
}

} // namespace
} // namespace screenstest
