/*
 * Checks Font from four sides: metrics and text measuring, fallback between faces, the cache
 * texture that glyph bitmaps are drawn into, and UTF-8 decoding. Tests on the fixture use the
 * installed system faces, while the plain ones build a Font from hand-made options or call the
 * static decoder. The cache tests ask for a glyph and then read the texture at the uvs of the
 * returned record, so record and texture must belong to the same cache generation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// Both files are required, so a machine with just one of them skips the whole fixture, even the
// tests that draw nothing but Latin letters.
bool HaveSystemFonts() {
    return std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf") &&
           std::filesystem::exists("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");
}

// Pixels of `glyph` in the cache texture, at the uvs its record gives, above `alpha`.
int InkAt(const Texture& tex, const Glyph& glyph, int alpha) {
    // The uvs are fractions of the current texture size, so a record taken before the cache grew
    // points elsewhere: texel 32 of 64 is uv 0.5, which reads texel 64 once the side is 128.
    const glm::ivec2 at(glyph.uvTopLeft * glm::vec2(tex.Size()));
    int ink = 0;
    for (int y = 0; y < static_cast<int>(glyph.size.y); ++y)
        for (int x = 0; x < static_cast<int>(glyph.size.x); ++x)
            ink += tex.PixelAt(at.x + x, at.y + y).a > alpha;
    return ink;
}

class SystemFont : public ::testing::Test {
  protected:
    // A skip raised here keeps the test body from running, so no test sees the null font.
    void SetUp() override {
        if (!HaveSystemFonts())
            GTEST_SKIP() << "fonts-dejavu-core / fonts-droid-fallback not installed";
        font = Font::LoadDefault();
    }
    std::unique_ptr<Font> font;
};

TEST_F(SystemFont, MetricsScaleWithSizeAndFollowTheUiAxes) {
    const FontMetrics m32 = font->Metrics(32);
    const FontMetrics m64 = font->Metrics(64);
    EXPECT_GT(m32.ascent, 20.0f);
    EXPECT_LT(m32.descent, 0.0f);
    // Metrics scale linearly with the size; rounding them to whole pixels would break the 0.01
    // tolerance.
    EXPECT_NEAR(m64.ascent, 2 * m32.ascent, 0.01f);
    EXPECT_NEAR(m64.LineHeight(), 2 * m32.LineHeight(), 0.01f);

    const Glyph g = font->GetGlyph(U'H', 32);
    ASSERT_TRUE(g.found);
    EXPECT_GT(g.advance, 10.0f);
    EXPECT_GT(g.size.x, 5.0f);
    // 'H' sits on the baseline: its top is above it (bearing.y > 0) by its own height.
    EXPECT_NEAR(g.bearing.y, g.size.y, 1.5f);
    const Glyph gy = font->GetGlyph(U'g', 32);
    EXPECT_LT(gy.bearing.y, gy.size.y) << "a descender reaches below the baseline";
    EXPECT_EQ(font->GetGlyph(U' ', 32).size, glm::vec2(0.0f));
}

TEST_F(SystemFont, MeasureTextAddsAdvancesKerningAndLines) {
    const float a = font->Advance(U'A', 40), v = font->Advance(U'V', 40);
    const float kern = font->Kerning(U'A', U'V', 40);
    EXPECT_LT(kern, 0.0f) << "A and V tuck together";
    EXPECT_NEAR(font->MeasureText("AV", 40).width, a + v + kern, 1e-3f);
    const TextMeasure two = font->MeasureText("AV\nA", 40);
    EXPECT_EQ(two.lines, 2);
    // The width is that of the widest line, so the shorter second line adds nothing.
    EXPECT_NEAR(two.width, a + v + kern, 1e-3f);
    // The gap counts between lines and not after the last: with a line height of 48 and a gap of
    // 2, two lines measure 94.
    EXPECT_NEAR(two.height, 2 * font->Metrics(40).LineHeight() - font->Metrics(40).lineGap, 1e-3f);
    EXPECT_GT(font->MeasureText("Hello", 20, true).width, font->MeasureText("Hello", 20, false).width)
        << "bold is wider";
}

TEST_F(SystemFont, CjkTextFallsBackToTheDroidFace) {
    for (char32_t cp : {U'中', U'文', U'あ', U'カ', U'、'}) {
        EXPECT_TRUE(font->Covers(cp)) << std::hex << static_cast<unsigned>(cp);
        const Glyph g = font->GetGlyph(cp, 24);
        EXPECT_TRUE(g.found);
        EXPECT_GT(g.size.x, 5.0f);
        // The face index is compared with that of a Latin letter, because Covers and found would
        // also hold if one face had drawn both.
        EXPECT_NE(g.faceIndex, font->GetGlyph(U'A', 24).faceIndex) << "drawn by the fallback face";
    }
    EXPECT_GT(font->MeasureText("中文", 24).width, 30.0f);
}

TEST_F(SystemFont, GlyphBitmapsLandInTheCacheTextureAtTheirUvs) {
    const Glyph g = font->GetGlyph(U'W', 48, true);
    const Texture& tex = font->GetTexture();
    const glm::ivec2 topLeft(g.uvTopLeft * glm::vec2(tex.Size()));
    const glm::ivec2 bottomRight(g.uvBottomRight * glm::vec2(tex.Size()));
    EXPECT_EQ(bottomRight - topLeft, glm::ivec2(g.size));
    EXPECT_GT(InkAt(tex, g, 200), 50);
    EXPECT_TRUE(tex.Dirty()) << "uploads on the next bind";
}

TEST_F(SystemFont, AFullCacheGrowsThenClearsWithoutLosingGlyphs) {
    Font::Options options;
    // A side of 64 texels has room for just a few capitals at 40 px, so the alphabet must overflow
    // it.
    options.cacheSize = 64;
    Font small(options);
    const auto gen0 = small.Generation();
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        small.GetGlyph(c, 40);
    EXPECT_GT(small.Generation(), gen0);
    // Whatever happened, the latest glyph is still readable at its uvs.
    const Glyph z = small.GetGlyph(U'Z', 40);
    EXPECT_GT(InkAt(small.GetTexture(), z, 200), 20);
}

// A text popping in by a scale tween asks for a new pixel size every frame. Frames begun
// between the sizes keep the cache at its size, and never clear it under a frame's own text.
TEST_F(SystemFont, ASizeTweenStaysInTheCacheSizeAcrossFrames) {
    Font::Options options;
    options.cacheSize = 256;
    Font small(options);
    const std::u32string word = U"PERFECT!";
    int clears = 0;
    for (int size = 1; size <= 90; ++size) {
        // The generation is read on both sides of BeginFrame: a change across that call counts as
        // a clear, while a change after it, during the frame's glyph requests, fails the test.
        const auto before = small.Generation();
        small.BeginFrame();
        clears += small.Generation() != before;
        const auto frame = small.Generation();
        std::vector<Glyph> drawn;
        for (char32_t c : word)
            drawn.push_back(small.GetGlyph(c, static_cast<float>(size), true));
        EXPECT_EQ(small.Generation(), frame) << "the cache changed under frame " << size;
        EXPECT_EQ(small.GetTexture().Width(), 256) << "grew at frame " << size;
        // Every glyph of the frame is still where its record says.
        for (const Glyph& g : drawn) {
            // Strokes thinner than a pixel may leave no texel above alpha 128, so tiny sizes are
            // not checked for ink.
            if (size >= 12) {
                EXPECT_GT(InkAt(small.GetTexture(), g, 128), 0) << "no ink for a glyph at " << size << " px";
            }
        }
    }
    EXPECT_GT(clears, 3) << "the sizes passed need several caches' worth";

    // Without frames between them, the same sizes grow the cache, as one frame of that much
    // text needs.
    Font oneFrame(options);
    for (int size = 1; size <= 90; ++size)
        for (char32_t c : word)
            oneFrame.GetGlyph(c, static_cast<float>(size), true);
    EXPECT_EQ(oneFrame.GetTexture().Width(), 512);
}

TEST(Font, MissingFontsWarnOnceAndStillMeasure) {
    LogCapture log;
    Font::Options options;
    options.regularPath = "/nonexistent/Regular.ttf";
    // Without this the Font could find an installed face in place of the bad path, and the result
    // would depend on the machine.
    options.lookUpMissing = false;
    Font font(options);
    EXPECT_FALSE(font.HasAnyFace());
    EXPECT_EQ(log.Count("no usable font"), 1u);
    const Glyph g = font.GetGlyph(U'A', 20);
    EXPECT_FALSE(g.found);
    // With no face a glyph advances by half its size: 10 at 20 px, and so 40 for four letters.
    EXPECT_FLOAT_EQ(g.advance, 10.0f);
    EXPECT_FLOAT_EQ(font.MeasureText("abcd", 20).width, 40.0f);

    Font::Options boxes = options;
    boxes.missingAsBox = true;
    Font boxFont(boxes);
    EXPECT_GT(boxFont.GetGlyph(U'A', 20).size.x, 0.0f) << "drawn as a hollow box";
}

// Regression: an empty font file was parsed from a null pointer. Files too short or not fonts
// at all are skipped with a warning, and the next face stands in.
TEST(Font, EmptyShortAndBogusFontFilesAreSkipped) {
    if (!HaveSystemFonts())
        GTEST_SKIP() << "fonts-dejavu-core not installed";
    test::TempFolder folder;
    const std::pair<const char*, std::string> files[] = {
        {"empty.ttf", ""}, {"short.ttf", "\x00\x01\x00"}, {"bogus.ttf", std::string(4096, 'x')}};
    for (const auto& [name, bytes] : files) {
        const auto path = folder.Path() / name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the Font opens the file.
        std::ofstream(path, std::ios::binary) << bytes;
        LogCapture log;
        Font::Options options;
        options.regularPath = path.string();
        options.boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        options.lookUpMissing = false;
        Font font(options);
        EXPECT_EQ(log.Count("cannot read"), 1u) << name;
        ASSERT_TRUE(font.HasAnyFace()) << name;
        // A face that failed to load is not listed, so the bold one comes first and also serves
        // the regular request below.
        EXPECT_EQ(font.FacePaths().front(), options.boldPath) << name;
        EXPECT_TRUE(font.GetGlyph(U'A', 20).found) << name;
    }
}

TEST(Font, DecodeUtf8ReplacesInvalidBytes) {
    // Two and three byte forms: C3 A9 gives 3 * 64 + 0x29 = U+00E9, and E4 B8 AD gives U+4E2D.
    EXPECT_EQ(Font::DecodeUtf8("A\xC3\xA9\xE4\xB8\xAD"), std::u32string(U"Aé中"));
    EXPECT_EQ(Font::DecodeUtf8("\xF0\x9F\x8F\x80"), std::u32string(U"\U0001F3C0"));
    // The literal is split because a hex escape would otherwise take the 'a' as another digit.
    EXPECT_EQ(Font::DecodeUtf8("\xFF"
                               "a"),
              std::u32string(U"\uFFFD"
                             "a"));
    // Each byte that cannot be decoded gets its own replacement character, so two bytes give two.
    EXPECT_EQ(Font::DecodeUtf8("\xE4\xB8"), std::u32string(U"\uFFFD\uFFFD")) << "truncated sequence";
    EXPECT_EQ(Font::DecodeUtf8("\xC0\x80"), std::u32string(U"\uFFFD\uFFFD")) << "overlong NUL";
    // These bytes would decode to U+D800; just the first character is checked, not how many
    // replacements follow.
    EXPECT_EQ(Font::DecodeUtf8("\xED\xA0\x80").front(), U'\uFFFD') << "surrogate";
}

} // namespace
} // namespace engine
