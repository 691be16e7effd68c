#include <gtest/gtest.h>

#include <vector>

#include "engine/render/ShadowRegions.h"

namespace engine::detail {
namespace {

bool Covers(const std::vector<TexelRect>& rects, int x, int y) {
    for (const TexelRect& r : rects)
        if (x >= r.x && x < r.z && y >= r.y && y < r.w)
            return true;
    return false;
}

bool AllCovered(const std::vector<TexelRect>& rects, const std::vector<TexelRect>& added) {
    for (const TexelRect& r : added)
        for (int y = r.y; y < r.w; ++y)
            for (int x = r.x; x < r.z; ++x)
                if (!Covers(rects, x, y))
                    return false;
    return true;
}

// Whatever is added, every texel of it stays inside the kept rectangles (else the shadow pass
// would leave a caster's old depth uncleared), and there are never more than the cap.
TEST(ShadowRegions, KeepEveryAddedTexelCoveredInFewRectangles) {
    struct Case {
        const char* name;
        std::vector<TexelRect> added;
        std::size_t rects; // expected count
    };
    std::vector<TexelRect> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({i * 50, (i * 37) % 1900, i * 50 + 20, (i * 37) % 1900 + 30});
    const Case cases[] = {
        {"nothing", {}, 0},
        {"empty rectangles", {{5, 5, 5, 9}, {7, 7, 3, 9}}, 0},
        {"a figure's overlapping parts join", {{100, 100, 120, 140}, {102, 120, 122, 150}, {101, 140, 119, 170}}, 1},
        {"fences meeting at corners stay apart", {{0, 0, 2000, 40}, {0, 1900, 2000, 1940}, {0, 0, 40, 1940}}, 3},
        {"one inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 1},
        {"more than the cap", many, ShadowRegions::kMaxRects},
    };
    for (const Case& c : cases) {
        ShadowRegions regions;
        for (const TexelRect& r : c.added)
            regions.Add(r);
        EXPECT_EQ(regions.Rects().size(), c.rects) << c.name;
        EXPECT_TRUE(AllCovered(regions.Rects(), c.added)) << c.name;
    }
}

} // namespace
} // namespace engine::detail
