/*
 * Builds small canvases, draws them into a UiBatch and checks the spans, vertices and draw
 * commands recorded there. Most tests go through DrawAll, which empties the batch, draws the whole
 * UI at 540 x 960 and hands back the batch's span list. The late-renderer test instead asks an
 * OverlayRegistry to draw, to show that the canvases reach a renderer by that route as well.
 */
#include "UiFixture.h"

#include "engine/render/Font.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/TextElement.h"

namespace engine::test {
namespace {

class DrawTest : public UiFixture {
protected:
    DrawTest() { UseSharedFontAndAtlas(); }
    // Returns a reference to the batch's own list, so the next call clears and refills what an
    // earlier result refers to. Finish reading the spans before drawing again.
    const std::vector<UiSpan>& DrawAll() {
        batch.Clear();
        OverlayContext context;
        context.screenSize = {540, 960};
        context.targetSize = {540, 960};
        ui->Draw(batch, context);
        return batch.Spans();
    }
    UiBatch batch{false};
};

TEST_F(DrawTest, CanvasesDrawInSortOrderWithGroupAlphaApplied) {
    // Created first but with the higher order, so creation order alone would give the wrong span
    // order.
    GameObject& top = MakeCanvas("Top", 5);
    GameObject& bottom = MakeCanvas("Bottom", 0);
    MakeImage(top, "A", {0, 0}, {100, 100});
    GameObject& faded = MakeImage(bottom, "B", {0, 0}, {100, 100});
    faded.GetComponent<Image>()->SetColor({1, 0, 0, 0.5f});
    bottom.AddComponent<CanvasGroup>()->SetAlpha(0.5f);

    const auto& spans = DrawAll();
    ASSERT_EQ(spans.size(), 2u);
    ASSERT_FALSE(spans[0].vertices.empty());
    EXPECT_FLOAT_EQ(spans[0].vertices[0].colour.a, 0.25f); // Bottom first, image alpha x group alpha
    EXPECT_FLOAT_EQ(spans[1].vertices[0].colour.a, 1.0f);
    // Vertices are in canvas units around the canvas's centre; the span maps them to clip space.
    const glm::vec4 clip = spans[1].transform * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(clip.x, 0.0f, 1e-5f);
    EXPECT_NEAR(clip.y, 0.0f, 1e-5f);

    // A hidden group draws nothing.
    bottom.GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    // Span 0 must still belong to Bottom: the hidden canvas keeps its span and loses its vertices.
    // If the span were dropped, Top's would move to index 0 and the check would fail.
    EXPECT_TRUE(DrawAll()[0].vertices.empty());
}

// A renderer that comes up after the UI already ran frames without one (a window opened
// late) still gets the canvases drawn.
TEST_F(DrawTest, ARendererAddedLaterDrawsTheCanvases) {
    struct LateRenderer : RuntimeSystem, OverlayRegistry {};
    MakeImage(MakeCanvas(), "A", {0, 0}, {100, 100});
    driver.RunFrames(3);
    auto& renderer = runtime.AddSystem<LateRenderer>();
    // Adding the system registers nothing by itself; the overlay turns up during the next frame.
    EXPECT_EQ(renderer.OverlayCount(), 0u);
    driver.RunFrames(1);
    ASSERT_EQ(renderer.OverlayCount(), 1u);
    batch.Clear();
    OverlayContext context;
    context.screenSize = context.targetSize = {540, 960};
    renderer.DrawOverlays(batch, context);
    EXPECT_EQ(batch.Spans().size(), 1u);
}

TEST_F(DrawTest, MasksClipTheirChildren) {
    GameObject& canvas = MakeCanvas();
    GameObject& viewport = MakeRect(canvas, "Viewport", {0, 0}, {100, 100});
    viewport.AddComponent<RectMask>();
    // The image is centred at 75 and is 50 tall either side, so it spans 25 to 125 while the
    // viewport ends at 50.
    MakeImage(viewport, "Row", {0, 75}, {100, 100}); // reaches 75 units past the top edge
    const auto& spans = DrawAll();
    ASSERT_EQ(spans.size(), 1u);
    // Starts far below the canvas, so an empty span fails the check below as well.
    float maxY = -1e9f;
    for (const UiVertex& v : spans[0].vertices) maxY = std::max(maxY, v.position.y);
    EXPECT_NEAR(maxY, 50.0f, 1e-3f); // the viewport's top edge, canvas units
}

TEST_F(DrawTest, TextAndSpritesDrawWithTheirTextures) {
    GameObject& canvas = MakeCanvas();
    GameObject& label = MakeRect(canvas, "Label", {0, 0}, {500, 100});
    label.AddComponent<TextElement>()->SetText("GET <sprite=\"cash\" index=0> +250");
    GameObject& icon = MakeImage(canvas, "Icon", {0, -200}, {64, 64});
    icon.GetComponent<Image>()->SetSprite("coin");
    const auto& spans = DrawAll();
    ASSERT_EQ(spans.size(), 1u);
    std::vector<const Texture*> textures;
    // A command carries one texture, so glyphs and sprites in the same span need separate
    // commands.
    for (const UiDrawCommand& c : spans[0].commands) textures.push_back(c.texture);
    const Texture* font = &ui->GetFont().GetTexture();
    const Texture* atlas = &ui->Atlas().GetTexture();
    EXPECT_NE(std::find(textures.begin(), textures.end(), font), textures.end());
    EXPECT_NE(std::find(textures.begin(), textures.end(), atlas), textures.end());
}

} // namespace
} // namespace engine::test
