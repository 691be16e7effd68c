/*
 * Builds batches from small shapes with known numbers and checks the recorded result as plain
 * data. Quads and triangles added between Begin and End become spans, whose commands each cover a
 * run of vertices with one texture, so the tests compare counts, positions and texture coordinates
 * rather than pixels. The overlay test instead follows registered callbacks through DrawOverlays
 * and shows that a connection object decides how long its drawer stays registered.
 */
#include <gtest/gtest.h>

#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

namespace engine {
namespace {

// The colour and texture coordinates are fixed, so between two calls only the place and the
// texture can differ.
void Rect(UiBatch& batch, glm::vec2 min, glm::vec2 max, const Texture* texture) {
    batch.AddRect(min, max, {0, 0}, {1, 1}, glm::vec4(1.0f), texture);
}

TEST(UiBatch, ConsecutiveQuadsShareADrawUntilTheTextureChanges) {
    Texture a(4, 4), b(4, 4);
    UiBatch batch;
    batch.Begin(glm::mat4(1.0f));
    Rect(batch, {0, 0}, {1, 1}, &a);
    Rect(batch, {1, 0}, {2, 1}, &a);
    Rect(batch, {2, 0}, {3, 1}, &b);
    Rect(batch, {3, 0}, {4, 1}, &a);
    batch.End();
    ASSERT_EQ(batch.Spans().size(), 1u);
    const UiSpan& span = batch.Spans()[0];
    ASSERT_EQ(span.commands.size(), 3u); // a a | b | a: order is kept, never sorted
    // Each quad is six vertices. The two joined quads take 0 to 11 and the quad with the other
    // texture takes 12 to 17, so the last command starts at 18.
    EXPECT_EQ(span.commands[0].vertexCount, 12u);
    EXPECT_EQ(span.commands[1].texture, &b);
    EXPECT_EQ(span.commands[2].firstVertex, 18u);
    EXPECT_EQ(batch.Stats().triangles, 8u);
    EXPECT_EQ(batch.Stats().drawCalls, 3u);
}

TEST(UiBatch, QuadsAreTwoCounterClockwiseTrianglesFromTheBottomLeft) {
    UiBatch batch;
    batch.Begin(glm::mat4(1.0f));
    // The corners run counter-clockwise from the bottom left, with v = 1 along the bottom edge and
    // v = 0 along the top.
    const glm::vec3 corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}};
    const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    batch.AddQuad(corners, uvs, glm::vec4(1, 0, 0, 1), nullptr);
    batch.End();
    const auto& v = batch.Spans()[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    for (int t = 0; t < 2; ++t) {
        const glm::vec3 e1 = v[t * 3 + 1].position - v[t * 3].position,
                        e2 = v[t * 3 + 2].position - v[t * 3].position;
        // The z part of the cross product is positive for a counter-clockwise triangle with y up.
        // Corners 0, 1 and 2 would give 10 * 5 - 0 * 10 = 50.
        EXPECT_GT(e1.x * e2.y - e1.y * e2.x, 0.0f);
    }
    EXPECT_EQ(v[0].colour, glm::vec4(1, 0, 0, 1));
}

TEST(UiBatch, ClipRectCutsGeometryAndInterpolatesUvs) {
    UiBatch batch;
    batch.Begin(glm::mat4(1.0f));
    batch.PushClipRect({{0, 0}, {5, 10}});
    // u goes from 0 to 1 while x goes from 0 to 10, so a vertex made by the cut at x = 5 must
    // carry u = 0.5.
    batch.AddRect({0, 0}, {10, 10}, {0, 0}, {1, 1}, glm::vec4(1.0f), nullptr);  // half inside
    batch.AddRect({20, 0}, {30, 10}, {0, 0}, {1, 1}, glm::vec4(1.0f), nullptr); // fully outside
    // The overlap takes the larger minimum, max(0, 2), and the smaller maximum, min(5, 20).
    // Nothing is drawn under it, so the area below is unaffected.
    batch.PushClipRect({{2, 0}, {20, 10}}); // nested: intersects to x 2..5
    EXPECT_EQ(batch.CurrentClipRect()->min.x, 2.0f);
    EXPECT_EQ(batch.CurrentClipRect()->max.x, 5.0f);
    batch.PopClipRect();
    batch.PopClipRect();
    EXPECT_FALSE(batch.CurrentClipRect().has_value());
    batch.End();
    const auto& v = batch.Spans()[0].vertices;
    ASSERT_FALSE(v.empty());
    float maxX = 0, area = 0;
    for (const UiVertex& p : v) {
        maxX = std::max(maxX, p.position.x);
        EXPECT_NEAR(p.uv.x, p.position.x / 10.0f, 1e-5f) << "uv follows position";
    }
    for (std::size_t t = 0; t < v.size(); t += 3) {
        const glm::vec3 e1 = v[t + 1].position - v[t].position, e2 = v[t + 2].position - v[t].position;
        // Signed triangle areas are summed, so a flipped triangle would lower the total. The
        // visible half of the first rectangle is 5 * 10 = 50, and the outside one must add
        // nothing.
        area += 0.5f * (e1.x * e2.y - e1.y * e2.x);
    }
    EXPECT_FLOAT_EQ(maxX, 5.0f);
    EXPECT_NEAR(area, 50.0f, 1e-3f);
}

TEST(UiBatch, TrianglesClipToo) {
    UiBatch batch;
    batch.Begin(glm::mat4(1.0f));
    batch.PushClipRect({{0, 0}, {1, 1}});
    const UiVertex tri[4] = {{{0, 0, 0}, {}, glm::vec4(1)},
                             {{2, 0, 0}, {}, glm::vec4(1)},
                             {{0, 2, 0}, {}, glm::vec4(1)},
                             {{9, 9, 0}, {}, glm::vec4(1)}}; // the 4th vertex is not a whole triangle
    batch.AddTriangles(tri, nullptr);
    batch.End();
    for (const UiVertex& p : batch.Spans()[0].vertices) {
        EXPECT_LE(p.position.x, 1.0f);
        EXPECT_LE(p.position.y, 1.0f);
    }
    // The slanted edge x + y = 2 only touches the clip corner (1, 1), so geometry has to remain
    // and an empty result would be wrong.
    EXPECT_GE(batch.Spans()[0].vertices.size(), 3u);
}

TEST(Overlay, DrawersRunInOrderAndStopWhenTheirConnectionGoes) {
    OverlayRegistry registry;
    std::vector<int> calls;
    UiBatch batch;
    // Registered first but with order 10, so it shows that the order value comes before the order
    // of registration.
    OverlayConnection late =
        registry.AddOverlayDrawer([&](UiBatch&, const OverlayContext&) { calls.push_back(10); }, 10);
    OverlayConnection first =
        registry.AddOverlayDrawer([&](UiBatch&, const OverlayContext&) { calls.push_back(0); }, 0);
    // Declared before the lambda is made because the lambda captures it by reference and resets it
    // during the first pass.
    OverlayConnection self;
    self = registry.AddOverlayDrawer(
        [&](UiBatch&, const OverlayContext&) {
            calls.push_back(1);
            self.Reset(); // removing itself while running is safe
        },
        0);
    registry.DrawOverlays(batch, {});
    registry.DrawOverlays(batch, {});
    // The first pass gives 0, 1, 10, with equal orders in registration order. The second lacks 1,
    // and removing that drawer did not make the first pass skip 10.
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 10, 0, 10}));
    EXPECT_EQ(registry.OverlayCount(), 2u);
    { OverlayConnection moved = std::move(first); }
    // The move hands the registration to an object that dies at the closing brace, which leaves
    // only the drawer held by late.
    EXPECT_EQ(registry.OverlayCount(), 1u);

    OverlayConnection outlives;
    {
        OverlayRegistry shortLived;
        outlives = shortLived.AddOverlayDrawer([](UiBatch&, const OverlayContext&) {});
        EXPECT_TRUE(outlives.Connected());
    }
    // The connection outlives its registry here, so it has to notice by itself that the registry
    // is gone.
    EXPECT_FALSE(outlives.Connected());
    outlives.Reset(); // no registry left: nothing to touch
}

} // namespace
} // namespace engine
