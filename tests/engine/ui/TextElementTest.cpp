/*
 * Checks how a text element turns its string into positioned glyphs: wrapping, alignment, inline
 * sprites, automatic sizing and overflow. Each test makes a text of known size, asks for its
 * layout and measures the glyphs, with nothing drawn. Real fonts are used, so the expectations are
 * mostly ranges or glyph counts and not exact positions.
 */
#include "UiFixture.h"

#include "engine/render/Font.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/TextElement.h"

namespace engine::test {
namespace {

class TextElementTest : public UiFixture {
protected:
    TextElementTest() { UseSharedFontAndAtlas(); }
    // Each call makes its own canvas, so several texts in one test do not share a parent.
    TextElement& MakeText(const char* text, glm::vec2 size, float fontSize = 40.0f) {
        GameObject& object = MakeRect(MakeCanvas(), "Text", {0, 0}, size);
        auto* t = object.AddComponent<TextElement>();
        t->SetText(text);
        t->SetFontSize(fontSize);
        return *t;
    }
    // Returns a reference into the layout result. The tests finish reading it before they change
    // the element and ask again.
    const TextElement::Layout& LayoutOf(TextElement& t) { return t.GetLayout(ui->GetFont(), ui->Atlas(), &ui->Styles()); }

    static glm::vec4 Bounds(const TextElement::Layout& l) {
        // Starts inside out, so the first glyph sets all four sides: x and y hold the minimum, z
        // and w the maximum, measured from the centre of the rectangle.
        glm::vec4 b(1e9f, 1e9f, -1e9f, -1e9f);
        for (const auto& g : l.glyphs) b = {std::min(b.x, g.min.x), std::min(b.y, g.min.y), std::max(b.z, g.max.x), std::max(b.w, g.max.y)};
        return b;
    }
};

TEST_F(TextElementTest, EveryScriptOfTheGameRendersThroughTheFallbackFont) {
    Font& font = ui->GetFont();
    // Stops here if no face was loaded, as every check below would then fail for the same reason.
    ASSERT_TRUE(font.HasAnyFace()) << "no system font found";
    for (char32_t c : std::u32string(U"Aa#$9,.!?排行榜第名日本語ÄÖüß")) {
        EXPECT_TRUE(font.Covers(c)) << static_cast<unsigned>(c);
    }
    TextElement& t = MakeText("排行榜 YOU", {600, 100});
    const auto& layout = LayoutOf(t);
    EXPECT_EQ(layout.glyphs.size(), 6u); // the space draws nothing
    EXPECT_EQ(layout.lines, 1);
}

TEST_F(TextElementTest, WrapsAtSpacesAndBetweenCjkCharactersInsideTheRectangle) {
    TextElement& words = MakeText("Play Match To Upgrade More", {220, 400});
    const auto& l1 = LayoutOf(words);
    EXPECT_GE(l1.lines, 2);
    const glm::vec4 b = Bounds(l1);
    EXPECT_GE(b.x, -112.0f); // a glyph's bearing may reach a pixel past the pen
    // Half of 220 is 110; the other 2 units are the slack for bearings.
    EXPECT_LE(b.z, 112.0f);

    TextElement& cjk = MakeText("排行榜排行榜排行榜排行榜", {130, 400});
    const auto& l2 = LayoutOf(cjk);
    // CJK glyphs are about as wide as the font size, so three of 40 fit in 130 and the twelve
    // characters need at least four lines. There are no spaces, so the breaks must fall between
    // characters.
    EXPECT_GE(l2.lines, 4);
    EXPECT_LE(Bounds(l2).z, 67.0f);

    cjk.SetWrapping(false);
    EXPECT_EQ(LayoutOf(cjk).lines, 1);
}

TEST_F(TextElementTest, AlignmentPlacesTheBlockInTheRectangle) {
    TextElement& t = MakeText("AD IS NOT READY", {600, 200});
    t.SetAlignment(TextAlignH::Center, TextAlignV::Middle);
    glm::vec4 b = Bounds(LayoutOf(t));
    EXPECT_NEAR((b.x + b.z) / 2, 0.0f, 3.0f);
    // The vertical slack is larger because the line's height is centred, not the ink, and capitals
    // have nothing below the baseline.
    EXPECT_NEAR((b.y + b.w) / 2, 0.0f, 8.0f);
    t.SetAlignment(TextAlignH::Right, TextAlignV::Bottom);
    b = Bounds(LayoutOf(t));
    EXPECT_NEAR(b.z, 300.0f, 4.0f);
    // The rectangle is 200 tall and y points up, so its bottom edge is at -100 and its top at 100.
    EXPECT_LT(b.y, -85.0f);
    t.SetAlignment(TextAlignH::Left, TextAlignV::Top);
    b = Bounds(LayoutOf(t));
    EXPECT_NEAR(b.x, -300.0f, 4.0f);
    EXPECT_GT(b.w, 85.0f);
}

TEST_F(TextElementTest, InlineSpritesAndTagsReachTheLayout) {
    TextElement& t = MakeText("GET <sprite=\"cash\" index=0> +250", {600, 100});
    const auto& layout = LayoutOf(t);
    int sprites = 0;
    for (const auto& g : layout.glyphs) sprites += g.fromAtlas ? 1 : 0;
    EXPECT_EQ(sprites, 1);
    EXPECT_EQ(layout.glyphs.size(), 8u); // G E T, the icon, + 2 5 0

    t.SetText("Hi<alpha=#00>dden");
    const auto& typed = LayoutOf(t);
    ASSERT_EQ(typed.glyphs.size(), 6u); // hidden letters keep their place
    EXPECT_EQ(typed.glyphs[1].tagColor.a, 1.0f);
    // The alpha tag changes only the glyphs after it: index 1 is the i of Hi and index 2 the first
    // d.
    EXPECT_EQ(typed.glyphs[2].tagColor.a, 0.0f);
    EXPECT_EQ(t.ShownText(), "Hidden");
}

TEST_F(TextElementTest, AutoSizeShrinksToFitAndTruncationDropsOverflowingLines) {
    TextElement& t = MakeText("A fairly long sentence that needs several lines", {300, 90});
    t.SetAutoSize(true, 10.0f, 80.0f);
    const auto& fitted = LayoutOf(t);
    EXPECT_LT(fitted.fontSize, 80.0f);
    EXPECT_GE(fitted.fontSize, 10.0f);
    EXPECT_LE(fitted.size.y, 90.5f);
    EXPECT_FALSE(fitted.truncated);

    t.SetAutoSize(false);
    // The fixed size applies again once automatic sizing is off. At 40 the sentence needs more
    // lines than 90 units can hold.
    t.SetFontSize(40.0f);
    t.SetOverflow(TextOverflow::Truncate);
    const auto& cut = LayoutOf(t);
    EXPECT_TRUE(cut.truncated);
    EXPECT_LE(cut.size.y, 90.5f);
    t.SetOverflow(TextOverflow::Ellipsis);
    const auto& dots = LayoutOf(t);
    EXPECT_TRUE(dots.truncated);
    // Half the width is 150. The dots count as glyphs too, so they must fit in the line and not
    // hang over its end.
    EXPECT_LE(Bounds(dots).z, 150.5f);
}

TEST_F(TextElementTest, AutoSizeRasterisesOnlyTheSizeItChose) {
    // Every size bisection tries used to leave its glyphs in the cache.
    Font::Options options;
    options.cacheSize = 512;
    // A font of its own, because the shared one already holds glyphs from other tests and the
    // count below would mean nothing.
    Font font(options);
    ASSERT_TRUE(font.HasAnyFace());
    // Eight different letters, so one size fills exactly eight cache entries and a second size
    // would add more.
    TextElement& t = MakeText("ABCDEFGH", {300, 90});
    t.SetAutoSize(true, 10.0f, 80.0f);
    const auto& fitted = t.GetLayout(font, ui->Atlas(), &ui->Styles());
    EXPECT_LT(fitted.fontSize, 80.0f);
    EXPECT_EQ(fitted.glyphs.size(), 8u);
    EXPECT_EQ(font.CachedGlyphs(), 8u);
    // Asking for A at the chosen size must find it in the cache. Had another size been cached, the
    // count would rise to 9.
    font.GetGlyph(U'A', fitted.fontSize);
    EXPECT_EQ(font.CachedGlyphs(), 8u) << "the glyphs cached are those of the size chosen";
}

} // namespace
} // namespace engine::test
