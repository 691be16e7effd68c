/*
 * Checks the parser that turns tagged text into styled characters and sprites, along with the
 * UTF-8 and colour helpers. Describe flattens a parse result into one string, so that a table of
 * input and expected text can cover nesting, named styles and malformed tags. Stripping, decoding
 * and colour parsing are tested directly on their return values.
 */
#include "engine/ui/RichText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Renders parsed items back into a compact form: plain characters as themselves, sprites as
// [name:index], and each change of style as {b|i|#rrggbbaa|a=NN}.
std::string Describe(const std::vector<RichTextItem>& items) {
    std::string out;
    // Starts empty, so leading plain text prints no marker, while a return to plain later on
    // prints {}.
    std::string lastStyle;
    for (const RichTextItem& item : items) {
        std::string style;
        if (item.bold) style += "b";
        if (item.italic) style += "i";
        if (item.colorTagged) {
            char buf[16];
            // Adding 0.5 rounds to the nearest byte, so a channel parsed from hex prints as the
            // same hex again. Only six digits are written here; alpha is added separately below.
            std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(item.color.r * 255 + 0.5f),
                          static_cast<int>(item.color.g * 255 + 0.5f), static_cast<int>(item.color.b * 255 + 0.5f));
            style += buf;
        }
        // Independent of the colour tag, so an alpha tag alone still shows: #80 prints a=128. The
        // parts join without a separator, as in {b#ffd200}.
        if (item.color.a < 1.0f) style += "a=" + std::to_string(static_cast<int>(item.color.a * 255 + 0.5f));
        if (style != lastStyle) {
            out += "{" + style + "}";
            lastStyle = style;
        }
        if (item.IsSprite()) {
            out += "[" + item.sprite + ":" + std::to_string(item.spriteIndex) + "]";
        } else {
            out += EncodeUtf8(std::u32string(1, item.codepoint));
        }
    }
    return out;
}

struct ParseCase {
    const char* input;
    const char* expected;
};

TEST(RichTextTest, TagsNestingAndMalformedTags) {
    RichTextStyles styles;
    // The third argument closes in reverse what the second opened. Expanding a style feeds its
    // tags back through the parser, which is why Loop can refer to itself.
    styles.Set("Color1", "<color=#FFD200><b>", "</b></color>");
    styles.Set("Loop", "<style=\"Loop\">", "</style>"); // must not recurse for ever
    const ParseCase cases[] = {
        {"plain", "plain"},
        {"GET <sprite=\"cash\" index=0> +250", "GET [cash:0] +250"},
        {"<sprite name=\"coin\">x", "[coin:0]x"},
        {"a<b>bold</b>c", "a{b}bold{}c"},
        {"<color=#FF0000>red<color=#00FF00>green</color>red</color>", "{#ff0000}red{#00ff00}green{#ff0000}red"},
        {"<color=yellow>y</color>", "{#ffeb04}y"},
        {"<b><color=#0000FF>x</b>y</color>", "{b#0000ff}x{#0000ff}y"},
        {"Hi<alpha=#00>dden", "Hi{a=0}dden"},
        {"<alpha=#80>half</alpha>full", "{a=128}half{}full"},
        {"<style=\"Color1\">Pro</style> league", "{b#ffd200}Pro{} league"},
        {"<style=\"Loop\">x</style>", "x"},
        {"<i>it</i>", "{i}it"},
        {"line<br>two", "line\ntwo"},
        // Malformed or unknown tags stay visible as they were typed.
        {"a < b > c", "a < b > c"},
        {"<color=#GGGGGG>x", "<color=#GGGGGG>x"},
        {"<unknown>x", "<unknown>x"},
        {"<style=\"Nope\">x", "<style=\"Nope\">x"},
        {"unclosed <b", "unclosed <b"},
        {"<sprite index=1>", "<sprite index=1>"},
        {"<alpha=#0>x", "<alpha=#0>x"},
        {"<<b>x", "<{b}x"},
        {"</nothing>", "</nothing>"},
        // CJK and other scripts pass through as codepoints.
        {"<color=#FFFFFF>排行榜</color> 第1名", "{#ffffff}排行榜{} 第1名"},
        {"日本語 текст", "日本語 текст"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.input);
        // Input and output are compared whole, so a rejected tag must come back character for
        // character, and a tag may close out of order: in <b><color=#0000FF>x</b>y the colour
        // outlives the bold.
        EXPECT_EQ(Describe(ParseRichText(c.input, {&styles})), c.expected);
    }
}

TEST(RichTextTest, RichTextOffShowsEveryTag) {
    // The second option turns tag parsing off, and no style table is needed then.
    EXPECT_EQ(Describe(ParseRichText("<b>x</b>", {nullptr, false})), "<b>x</b>");
}

TEST(RichTextTest, StrippedTextIsWhatThePlayerReads) {
    EXPECT_EQ(StripRichText("<color=#FF0000>AD</color> IS <b>NOT</b> READY"), "AD IS NOT READY");
    // A sprite has no character, so it leaves nothing behind, not even a space.
    EXPECT_EQ(StripRichText("x<sprite=\"cash\" index=0>y"), "xy");
}

TEST(RichTextTest, BrokenUtf8BecomesReplacementCharacters) {
    // The literals are split because b is a hex digit: written together, \xFFb would be read as
    // one escape. The lead byte C3 and the stray FF give one replacement each, and the cut-off
    // pair E6 8E gives two.
    const std::u32string decoded = DecodeUtf8(std::string("a\xC3") + "\xFF" + "b\xE6\x8E");
    EXPECT_EQ(decoded, U"a\uFFFD\uFFFDb\uFFFD\uFFFD");
    // Unlike the cut-off pair above, this complete two-byte sequence is replaced as a whole, by
    // one character.
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD"); // overlong slash
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("名前 ok 😀")), "名前 ok 😀");
}

TEST(RichTextTest, HtmlColours) {
    glm::vec4 c;
    ASSERT_TRUE(ParseHtmlColor("#FF000080", c));
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
    ASSERT_TRUE(ParseHtmlColor("#0F0", c));
    // Each short digit stands for a full channel. The alpha of 1 must be written too, since c
    // still holds 128 / 255 from the line before.
    EXPECT_EQ(c, glm::vec4(0, 1, 0, 1));
    EXPECT_FALSE(ParseHtmlColor("#12345", c));
    EXPECT_FALSE(ParseHtmlColor("fuchsia", c));
}

} // namespace
} // namespace engine
