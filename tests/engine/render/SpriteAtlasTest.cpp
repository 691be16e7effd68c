/*
 * Checks a sprite atlas by what callers can observe: name lookups, pixel rectangles, uvs, texel
 * colours read back from the texture, and logged warnings. Tests on the fixture share one default
 * atlas and only read it, while the others build their own atlas or use a bare painter. Many take
 * a sprite's atlasPosition from a lookup and add offsets to it to find its texels in the shared
 * texture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {
namespace {

// The atlas is built and painted once for the whole suite rather than per test, so a test here
// must not change it, or the result of later tests would depend on their order.
class DefaultAtlas : public ::testing::Test {
  protected:
    // release() passes ownership from the smart pointer to the raw static, so TearDownTestSuite
    // has to delete it.
    static void SetUpTestSuite() { atlas = SpriteAtlas::BuildDefault().release(); }
    static void TearDownTestSuite() {
        delete atlas;
        atlas = nullptr;
    }
    static SpriteAtlas* atlas;
};
SpriteAtlas* DefaultAtlas::atlas = nullptr;

TEST_F(DefaultAtlas, HoldsEverySpriteTheGameLooksUpByName) {
    // Names the game's screens and texts use, plus the shapes the UI draws with.
    for (const char* name :
         {"white", "circle", "coin", "cash", "ball", "ball_fail", "settings", "star", "shine", "ic_sound_on",
          "ic_sound_off", "ic_music_on", "ic_music_off", "ic_vibro_on", "ic_vibro_off", "btn_med_green_30px",
          "btn_med_gray_30px", "rounded_30px", "bar_fill"}) {
        const Sprite* s = atlas->Find(name);
        // ASSERT rather than EXPECT, because the next line dereferences s.
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->texture, &atlas->GetTexture()) << name;
    }
    for (const std::string& name : SpriteAtlas::BuiltInNames())
        EXPECT_TRUE(atlas->Has(name)) << name;
}

TEST_F(DefaultAtlas, SpritesDoNotOverlapAndStayInsideTheTexture) {
    const auto& sprites = atlas->Sprites();
    const glm::ivec2 size = atlas->GetTexture().Size();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& a = sprites[i];
        EXPECT_GE(a.atlasPosition.x, 0);
        EXPECT_GE(a.atlasPosition.y, 0);
        // Position plus size is one past the last pixel, so a sprite ending exactly at the
        // texture's edge is allowed.
        EXPECT_LE(a.atlasPosition.x + a.pixelSize.x, size.x) << a.name;
        EXPECT_LE(a.atlasPosition.y + a.pixelSize.y, size.y) << a.name;
        // The uvs describe exactly the pixel rectangle.
        EXPECT_FLOAT_EQ(a.uvTopLeft.x * size.x, static_cast<float>(a.atlasPosition.x)) << a.name;
        EXPECT_FLOAT_EQ(a.uvBottomRight.y * size.y, static_cast<float>(a.atlasPosition.y + a.pixelSize.y))
            << a.name;
        // 9-slice insets fit inside the sprite.
        EXPECT_LE(a.border.x + a.border.z, static_cast<float>(a.pixelSize.x)) << a.name;
        EXPECT_LE(a.border.y + a.border.w, static_cast<float>(a.pixelSize.y)) << a.name;
        for (std::size_t j = i + 1; j < sprites.size(); ++j) {
            const Sprite& b = sprites[j];
            // Rectangles are half-open and apart when one ends at or before the other's start on
            // either axis. A sprite at x 0 that is 10 wide and one at x 10 pass, since 0 + 10 <=
            // 10.
            const bool apart = a.atlasPosition.x + a.pixelSize.x <= b.atlasPosition.x ||
                               b.atlasPosition.x + b.pixelSize.x <= a.atlasPosition.x ||
                               a.atlasPosition.y + a.pixelSize.y <= b.atlasPosition.y ||
                               b.atlasPosition.y + b.pixelSize.y <= a.atlasPosition.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    }
}

TEST_F(DefaultAtlas, TheTextureIsMostlySpritesAndWithinWhatPhonesSample) {
    // It stays in memory (on the GPU) for the whole run: unused shelf ends are paid for.
    const glm::ivec2 size = atlas->GetTexture().Size();
    EXPECT_LE(size.x, 2048);
    EXPECT_LE(size.y, 2048);
    double used = 0.0;
    // The 4 is two texels of padding on each side, so a 40 x 20 sprite counts as 44 x 24 = 1056
    // texels.
    for (const Sprite& s : atlas->Sprites())
        used += static_cast<double>(s.pixelSize.x + 4) * (s.pixelSize.y + 4); // with the padding
    EXPECT_GE(used / (static_cast<double>(size.x) * size.y), 0.9) << size.x << " x " << size.y;
}

TEST_F(DefaultAtlas, EverySpriteIsPaintedAndButtonsAreOpaqueInTheMiddle) {
    const Texture& tex = atlas->GetTexture();
    for (const Sprite& s : atlas->Sprites()) {
        int covered = 0;
        for (int y = 0; y < s.pixelSize.y; ++y)
            for (int x = 0; x < s.pixelSize.x; ++x)
                covered += tex.PixelAt(s.atlasPosition.x + x, s.atlasPosition.y + y).a > 60 ? 1 : 0;
        // The limit is an integer division: a 128 x 128 sprite needs more than 16384 / 50 = 327
        // texels with alpha above 60. Under 50 pixels the limit is 0, which still demands one such
        // texel.
        EXPECT_GT(covered, s.pixelSize.x * s.pixelSize.y / 50) << s.name << " looks empty";
    }
    // Stretchable faces must be solid where the centre slice stretches.
    for (const char* name : {"btn_med_green_30px", "rounded_16px", "panel", "white"}) {
        const Sprite& s = atlas->Get(name);
        const glm::ivec2 centre = s.atlasPosition + s.pixelSize / 2;
        EXPECT_EQ(tex.PixelAt(centre.x, centre.y).a, 255) << name;
    }
    // The on and off looks differ: green against gray.
    const auto green = tex.PixelAt(atlas->Get("btn_med_green_30px").atlasPosition.x + 48,
                                   atlas->Get("btn_med_green_30px").atlasPosition.y + 60);
    const auto gray = tex.PixelAt(atlas->Get("btn_med_gray_30px").atlasPosition.x + 48,
                                  atlas->Get("btn_med_gray_30px").atlasPosition.y + 60);
    // The sum is an int, so it cannot wrap at 255: a red of 200 would need a green above 260 and
    // fail.
    EXPECT_GT(green.g, green.r + 60);
    EXPECT_LT(std::abs(int(gray.g) - int(gray.r)), 20);
}

TEST_F(DefaultAtlas, UvAtMeasuresFromTheBottomLeftOfThePicture) {
    const Sprite& s = atlas->Get("coin");
    glm::vec2 c[4];
    s.Corners(c);
    // Texture v grows downwards, so the bottom-left corner pairs the left u with the larger v,
    // taken from uvBottomRight.
    EXPECT_EQ(c[0], glm::vec2(s.uvTopLeft.x, s.uvBottomRight.y)); // bottom-left
    EXPECT_EQ(c[2], glm::vec2(s.uvBottomRight.x, s.uvTopLeft.y)); // top-right
    EXPECT_EQ(s.UvAt({0.5f, 0.5f}), (s.uvTopLeft + s.uvBottomRight) * 0.5f);
}

TEST(SpriteAtlas, MissingNamesWarnOnceAndDrawWhite) {
    SpriteAtlas atlas;
    // Capturing starts after the atlas is built and before the first lookup, so the count below
    // covers just the two Get calls.
    LogCapture log;
    const Sprite& a = atlas.Get("no_such_icon");
    const Sprite& b = atlas.Get("no_such_icon");
    EXPECT_EQ(a.name, "white");
    // Equal addresses show that both misses return the same stored sprite. Find, in contrast,
    // reports a miss as null.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(log.Count("no_such_icon"), 1u);
    EXPECT_EQ(atlas.Find("no_such_icon"), nullptr);
}

TEST(SpriteAtlas, ExtraSpritesArePackedAndDuplicatesKeepTheFirst) {
    // The duplicate warning comes while the atlas is constructed, so the capture must already
    // exist by then.
    LogCapture log;
    std::vector<SpriteDef> extra;
    extra.push_back({"team_logo", {40, 20}, {}, [](SpritePainter& p) { p.Clear({1, 0, 0, 1}); }});
    extra.push_back({"coin", {8, 8}, {}, [](SpritePainter& p) { p.Clear({0, 0, 1, 1}); }});
    SpriteAtlas atlas(std::move(extra));
    const Sprite* logo = atlas.Find("team_logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pixelSize, glm::ivec2(40, 20));
    EXPECT_EQ(atlas.GetTexture().PixelAt(logo->atlasPosition.x + 3, logo->atlasPosition.y + 3),
              glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(atlas.Get("coin").pixelSize, glm::ivec2(128, 128)); // the built-in one
    EXPECT_EQ(log.Count("duplicate sprite name \"coin\""), 1u);
}

// The painters run on several threads: each sprite still gets exactly its own picture, edges
// extruded into its padding, and a painter that throws fails the atlas rather than the process.
TEST(SpriteAtlas, ManySpritesPaintedTogetherEachKeepTheirOwnPicture) {
    std::vector<SpriteDef> extra;
    for (int i = 0; i < 60; ++i) {
        // Red rises by 1/60 per tile, so no two tiles share a colour and a swapped picture would
        // be noticed.
        const glm::vec4 colour{i / 60.0f, 1.0f - i / 60.0f, (i % 7) / 7.0f, 1.0f};
        // Sizes vary to mix the packing: tile 7 is 8 + 2 * 9 = 26 wide and 6 + 1 * 11 = 17 high.
        // The lambda copies colour because it runs after this loop iteration has ended.
        extra.push_back({"tile" + std::to_string(i), {8 + i % 5 * 9, 6 + i % 3 * 11}, {},
                         [colour](SpritePainter& p) { p.Clear(colour); }});
    }
    const SpriteAtlas atlas(extra, false);
    const Texture& tex = atlas.GetTexture();
    for (int i = 0; i < 60; ++i) {
        const Sprite& s = atlas.Get("tile" + std::to_string(i));
        // Channels are expected to round to nearest, not truncate: tile 30 has red 0.5 * 255 =
        // 127.5, giving 128.
        const glm::u8vec4 expected(std::lround(i / 60.0f * 255), std::lround((1.0f - i / 60.0f) * 255),
                                   std::lround((i % 7) / 7.0f * 255), 255);
        // Starting at -2 and ending 2 past the size takes in the padding, so the 8 x 6 tile 0 has
        // 12 x 10 texels compared.
        for (int y = -2; y < s.pixelSize.y + 2; ++y)
            for (int x = -2; x < s.pixelSize.x + 2; ++x)
                ASSERT_EQ(tex.PixelAt(s.atlasPosition.x + x, s.atlasPosition.y + y), expected)
                    << s.name << " at " << x << "," << y;
    }

    extra.push_back({"broken", {4, 4}, {}, [](SpritePainter&) { throw std::runtime_error("painter failed"); }});
    // An exception escaping a thread's function would end the process, so it has to reach the
    // thread that constructs the atlas. The 60 valid tiles are still in the list beside the broken
    // one.
    EXPECT_THROW(SpriteAtlas(std::move(extra), false), std::runtime_error);
}

TEST(SpritePainter, CoverageIsAntiAliasedAtEdgesAndSolidInside) {
    SpritePainter p(32, 32);
    // With radius 10.3 the rim crosses row 16 at x 5.7 and 26.3, off the whole-pixel grid, which
    // leaves partly covered pixels for the scan below.
    p.FillCircle({16, 16}, 10.3f, {1, 1, 1, 1});
    EXPECT_FLOAT_EQ(p.At(16, 16).a, 1.0f);
    EXPECT_FLOAT_EQ(p.At(0, 0).a, 0.0f);
    // Somewhere along the rim a pixel is partly covered.
    bool partial = false;
    for (int x = 0; x < 32; ++x)
        partial |= p.At(x, 16).a > 0.05f && p.At(x, 16).a < 0.95f;
    EXPECT_TRUE(partial);
    // The distance is negative inside the shape: -4 at the centre, so the pixel that was solid
    // above must drop to zero alpha.
    p.EraseSdf([](glm::vec2 q) { return glm::length(q - glm::vec2(16, 16)) - 4.0f; });
    EXPECT_FLOAT_EQ(p.At(16, 16).a, 0.0f);
}

} // namespace
} // namespace engine
