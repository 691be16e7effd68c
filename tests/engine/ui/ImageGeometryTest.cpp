/*
 * Calls BuildImageGeometry and PreserveAspectRect directly, with no scene or canvas. The output is
 * a triangle list, judged mostly by its total area and by whether sample points are covered, so
 * the way a shape is cut into triangles can change without breaking the fill tests. The sliced
 * test is stricter and fixes the vertex count and one corner vertex.
 */
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/ImageGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Adds up half the absolute cross product of each triangle. Winding does not matter, but
// overlapping triangles count twice, so a matching total also speaks against overlaps. Writing the
// bound as i + 2 keeps an empty list from underflowing the unsigned size.
float Area(const std::vector<UiVertex>& v) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const glm::vec2 a(v[i].position), b(v[i + 1].position), c(v[i + 2].position);
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

// A point lies in a triangle when the three edge cross products do not have mixed signs, which
// works for either winding. A point exactly on an edge counts as covered, so sample points should
// stay clear of the fill's boundary.
bool Covers(const std::vector<UiVertex>& v, glm::vec2 p) {
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const glm::vec2 a(v[i].position), b(v[i + 1].position), c(v[i + 2].position);
        const float d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const float d2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
        const float d3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

struct FillCase {
    const char* name;
    FillMethod method;
    // The meaning depends on the method: 0 and 1 are left and right for Horizontal, bottom and top
    // for Vertical. The radial cases use 0 for bottom, 1 for right and 2 for top.
    int origin;
    float amount;
    bool clockwise;
    glm::vec2 inside;  // a point the fill must cover (rect is -50..50 square)
    glm::vec2 outside; // a point it must leave empty
};

TEST(ImageGeometryTest, FillsCoverTheRightShareOfTheRectangle) {
    // Sample points sit on either side of the fill's edge. A horizontal 0.25 from the left covers
    // x from -50 to -25, so -40 is in and -20 is out. Seven eighths clockwise from the right
    // leaves the 45 degrees just above the right-hand axis empty, where {45, 20} lies at about 24
    // degrees.
    const FillCase cases[] = {
        {"horizontal from left", FillMethod::Horizontal, 0, 0.25f, true, {-40, 0}, {-20, 0}},
        {"horizontal from right", FillMethod::Horizontal, 1, 0.25f, true, {40, 0}, {20, 0}},
        {"vertical from bottom (shoot meter)", FillMethod::Vertical, 0, 0.6f, true, {0, 5}, {0, 15}},
        {"vertical from top", FillMethod::Vertical, 1, 0.6f, true, {0, -5}, {0, -15}},
        {"radial from top, clockwise", FillMethod::Radial360, 2, 0.25f, true, {20, 30}, {-20, 30}},
        {"radial from top, counter-clockwise", FillMethod::Radial360, 2, 0.25f, false, {-20, 30}, {20, 30}},
        {"radial from bottom, half", FillMethod::Radial360, 0, 0.5f, true, {-30, 0}, {30, 0}},
        {"radial three quarters", FillMethod::Radial360, 2, 0.75f, true, {-20, -30}, {-30, 20}},
        {"radial seven eighths from the right", FillMethod::Radial360, 1, 0.875f, true, {0, 40}, {45, 20}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImageGeometryInput in;
        // A Rect is its minimum corner and its size, so this one runs from -50 to 50 on both axes.
        in.rect = {{-50, -50}, {100, 100}};
        in.type = ImageType::Filled;
        in.fillMethod = c.method;
        in.fillOrigin = c.origin;
        in.fillAmount = c.amount;
        in.fillClockwise = c.clockwise;
        std::vector<UiVertex> v;
        BuildImageGeometry(in, v);
        ASSERT_EQ(v.size() % 3, 0u);
        // For radial fills the share of area equals the share of angle on this square only at
        // multiples of 45 degrees. Keep new radial amounts to eighths: a twelfth, for instance,
        // would cover about 722 units instead of 833.
        EXPECT_NEAR(Area(v), 10000.0f * c.amount, 1.0f);
        EXPECT_TRUE(Covers(v, c.inside));
        EXPECT_FALSE(Covers(v, c.outside));
    }
}

TEST(ImageGeometryTest, EmptyAndFullFills) {
    ImageGeometryInput in;
    in.rect = {{0, 0}, {40, 10}};
    in.type = ImageType::Filled;
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
        in.fillMethod = m;
        std::vector<UiVertex> v;
        in.fillAmount = 0.0f;
        BuildImageGeometry(in, v);
        EXPECT_NEAR(Area(v), 0.0f, 1e-4f);
        // The empty fill was just shown to have no area, so whatever it left in v cannot affect
        // this measurement. The third build needs a cleared list, or the full fill's triangles
        // could be counted twice.
        in.fillAmount = 1.0f;
        BuildImageGeometry(in, v);
        EXPECT_NEAR(Area(v), 400.0f, 1e-3f);
        in.fillAmount = 3.0f; // clamped, never more than the rectangle
        v.clear();
        BuildImageGeometry(in, v);
        EXPECT_NEAR(Area(v), 400.0f, 1e-3f);
    }
}

TEST(ImageGeometryTest, FilledUvsFollowTheFill) {
    Sprite sprite;
    sprite.pixelSize = {10, 10};
    // The sprite takes up v from 0 at its top to 0.5 at its bottom. Filling half the height from
    // the bottom therefore ends at v = 0.25, and a UV that ignored the fill would reach 0.
    sprite.uvTopLeft = {0.5f, 0.0f};
    sprite.uvBottomRight = {1.0f, 0.5f};
    ImageGeometryInput in;
    in.rect = {{0, 0}, {100, 100}};
    in.sprite = &sprite;
    in.type = ImageType::Filled;
    in.fillMethod = FillMethod::Vertical;
    in.fillAmount = 0.5f;
    std::vector<UiVertex> v;
    BuildImageGeometry(in, v);
    float maxY = 0, topV = 1;
    for (const UiVertex& x : v) {
        maxY = std::max(maxY, x.position.y);
        topV = std::min(topV, x.uv.y);
    }
    EXPECT_FLOAT_EQ(maxY, 50.0f);
    EXPECT_FLOAT_EQ(topV, 0.25f); // half-way up the picture (v grows downwards)
}

TEST(ImageGeometryTest, SlicedBordersKeepTheirSizeAndShrinkTogetherWhenCramped) {
    Sprite sprite;
    sprite.pixelSize = {60, 60};
    sprite.border = {20, 20, 20, 20};
    sprite.uvTopLeft = {0, 0};
    sprite.uvBottomRight = {1, 1};
    ImageGeometryInput in;
    in.sprite = &sprite;
    in.type = ImageType::Sliced;
    in.rect = {{0, 0}, {300, 100}};
    std::vector<UiVertex> v;
    BuildImageGeometry(in, v);
    // Three columns by three rows of pieces, each made of two triangles.
    EXPECT_EQ(v.size(), 9u * 6u);
    EXPECT_NEAR(Area(v), 30000.0f, 1e-2f);
    // The bottom-left corner piece stays 20 x 20 and maps to the picture's corner.
    bool foundCorner = false;
    for (const UiVertex& x : v) {
        if (x.position == glm::vec3(20, 20, 0)) {
            foundCorner = true;
            // The 20 pixel border of a 60 pixel picture ends a third of the way across it.
            EXPECT_NEAR(x.uv.x, 1.0f / 3.0f, 1e-5f);
        }
    }
    EXPECT_TRUE(foundCorner);

    // Two borders of 20 do not fit in 20 units. Left unscaled, their inner edges would cross and
    // the overlapping pieces would push the summed area well above 400.
    in.rect = {{0, 0}, {20, 20}}; // smaller than both borders together
    v.clear();
    BuildImageGeometry(in, v);
    EXPECT_NEAR(Area(v), 400.0f, 1e-2f);
    for (const UiVertex& x : v) {
        EXPECT_GE(x.position.x, 0.0f);
        EXPECT_LE(x.position.x, 20.0f);
    }
}

TEST(ImageGeometryTest, PreserveAspectFitsThePictureInsideByThePivot) {
    // The square picture scales to 100 x 100 and leaves 100 units spare in width. The pivot shares
    // them out: 0.5 puts the left edge at 50, and 0 puts it at 0.
    const Rect r = PreserveAspectRect({{0, 0}, {200, 100}}, {0.5f, 0.5f}, {50, 50});
    EXPECT_EQ(r, (Rect{{50, 0}, {100, 100}}));
    const Rect left = PreserveAspectRect({{0, 0}, {200, 100}}, {0.0f, 0.5f}, {50, 50});
    EXPECT_EQ(left.min.x, 0.0f);
    // Here the spare 50 units are in height, and a pivot of 1 puts them all below the picture.
    const Rect tall = PreserveAspectRect({{0, 0}, {100, 100}}, {0.5f, 1.0f}, {100, 50});
    EXPECT_EQ(tall, (Rect{{0, 50}, {100, 50}}));
}

} // namespace
} // namespace engine
