/*
 * Checks how anchors, pivot, size and offset become world rectangles on a 540 x 960 screen. The
 * tests build a small tree with the fixture's builders, change a RectTransform, its parent, the
 * Transform beneath it or the screen size, and then read corners or sizes back. Some call
 * UpdateLayout or step a frame first. Others read straight after the change, so those getters have
 * to be current without a layout pass.
 */
#include "UiFixture.h"

#include "engine/ui/RectLayout.h"

#include <cmath>

namespace engine::test {
namespace {

struct LayoutCase {
    const char* name;
    // Filled in the order anchor min, anchor max, pivot, size delta, anchored position. On an axis
    // where both anchors coincide the size delta is the size; where they differ it is added to the
    // stretched span, so -20 on a 400 wide parent gives 380.
    RectAnchors anchors;
    glm::vec2 expectMin; // world (pixels): the parent spans (70,380)-(470,580)
    glm::vec2 expectMax;
};

class RectLayoutTest : public UiFixture {};

// Worked case, the last one: the anchors span the parent's 400 width and -100 leaves 300. With
// pivot 0 and offset 30 the left edge is 70 + 30 = 100 and the right 400. Vertically the anchor
// sits at 480, so 5 up and 20 tall gives 485 to 505.
TEST_F(RectLayoutTest, AnchorsAndPivotPlaceTheRectangleInItsParent) {
    const LayoutCase cases[] = {
        {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}}, {220, 455}, {320, 505}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}}, {80, 400}, {180, 450}},
        {"stretched with insets", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}}, {80, 400}, {460, 560}},
        {"top strip", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, -5}}, {70, 545}, {470, 575}},
        {"right edge, pivot right", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {50, 50}, {-10, 0}}, {410, 455}, {460, 505}},
        {"pivot top-right at centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {100, 100}, {0, 0}}, {170, 380}, {270, 480}},
        {"stretched horizontally, offset", {{0, 0.5f}, {1, 0.5f}, {0, 0}, {-100, 20}, {30, 5}}, {100, 485}, {400, 505}},
    };
    GameObject& canvas = MakeCanvas();
    GameObject& parent = MakeRect(canvas, "Parent", {0, 0}, {400, 200});
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Children pile up under the one parent from case to case, which is harmless because
        // siblings do not affect each other's rectangle.
        GameObject& child = runtime.GetScene().CreateGameObject(c.name, &parent);
        RectTransform& rect = RectTransform::Of(child);
        rect.SetAnchors(c.anchors);
        ui->UpdateLayout();
        // Corner 0 is the bottom-left and corner 2 the top-right, so these two are enough for an
        // unrotated rectangle.
        const auto corners = rect.WorldCorners();
        EXPECT_NEAR(corners[0].x, c.expectMin.x, 1e-3f);
        EXPECT_NEAR(corners[0].y, c.expectMin.y, 1e-3f);
        EXPECT_NEAR(corners[2].x, c.expectMax.x, 1e-3f);
        EXPECT_NEAR(corners[2].y, c.expectMax.y, 1e-3f);
    }
}

// No layout runs in this test. GetRect has to work from the parent the child has at that moment,
// so a parent size remembered from an earlier call would show up as a wrong result.
TEST_F(RectLayoutTest, AStretchedRectFollowsWhicheverParentRectItHasNow) {
    GameObject& canvas = MakeCanvas();
    GameObject& wide = MakeRect(canvas, "Wide", {0, 0}, {400, 200});
    GameObject& child = runtime.GetScene().CreateGameObject("Child", &wide);
    RectTransform& rect = RectTransform::Of(child);
    rect.SetAnchors(RectAnchors{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    EXPECT_EQ(rect.GetRect().size, glm::vec2(400, 200));
    GameObject& tall = MakeRect(canvas, "Tall", {0, 0}, {100, 300});
    child.SetParent(&tall, false);
    EXPECT_EQ(rect.GetRect().size, glm::vec2(100, 300)) << "a new parent";
    // The child moves to the canvas first, so that neither object destroyed next is its parent.
    child.SetParent(&canvas, false);
    runtime.GetScene().DestroyImmediate(tall);
    runtime.GetScene().DestroyImmediate(wide);
    GameObject& plain = runtime.GetScene().CreateGameObject("Plain", &canvas); // may reuse a freed address
    child.SetParent(&plain, false);
    EXPECT_EQ(rect.GetRect().size, glm::vec2(0, 0)) << "a parent without a rect";
    // Of adds the RectTransform that Plain did not have. The child stretches with a zero size
    // delta, so it takes on exactly 50 x 60.
    RectTransform::Of(plain).SetSizeDelta({50, 60});
    EXPECT_EQ(rect.GetRect().size, glm::vec2(50, 60)) << "the parent gained a rect";
}

TEST_F(RectLayoutTest, ScaleAndRotationComeFromTheTransform) {
    GameObject& canvas = MakeCanvas();
    GameObject& box = MakeRect(canvas, "Box", {0, 0}, {20, 10});
    box.GetTransform().SetLocalScale({2, 2, 1});
    box.GetTransform().SetLocalEulerAngles({0, 0, 90});
    ui->UpdateLayout();
    const auto corners = RectTransform::Of(box).WorldCorners();
    // A 20 x 10 box doubled and turned a quarter is 20 wide and 40 tall around the centre.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // After a quarter turn corner 0 is no longer the lowest and leftmost, so the extent is taken
    // over all the corners.
    for (const auto& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    EXPECT_NEAR(maxX - minX, 20.0f, 1e-3f);
    EXPECT_NEAR(maxY - minY, 40.0f, 1e-3f);
    EXPECT_NEAR((minX + maxX) / 2, CENTRE.x, 1e-3f);
}

// The badge hangs by its own top-right corner from the parent's. With a 200 wide parent that
// corner is at 270 + 100 = 370; at 300 x 400 it moves to (420, 680).
TEST_F(RectLayoutTest, ResizingAParentMovesAnchoredChildrenAtTheNextLayout) {
    GameObject& canvas = MakeCanvas();
    GameObject& parent = MakeRect(canvas, "Parent", {0, 0}, {200, 200});
    GameObject& badge = runtime.GetScene().CreateGameObject("Badge", &parent);
    RectTransform& badgeRect = RectTransform::Of(badge);
    badgeRect.SetAnchors(RectAnchors{{1, 1}, {1, 1}, {1, 1}, {20, 20}, {0, 0}});
    ui->UpdateLayout();
    EXPECT_NEAR(badgeRect.WorldCorners()[2].x, CENTRE.x + 100, 1e-3f);

    RectTransform::Of(parent).SetSizeDelta({300, 400});
    // A whole frame is stepped here instead of calling UpdateLayout, which shows that the ordinary
    // frame does the layout.
    driver.Step();
    EXPECT_NEAR(badgeRect.WorldCorners()[2].x, CENTRE.x + 150, 1e-3f);
    EXPECT_NEAR(badgeRect.WorldCorners()[2].y, CENTRE.y + 200, 1e-3f);
}

// Anchors and pivot are both central here, so local position and anchored position are the same
// numbers. The direct move must win over the stored (10, 0), both when layout runs and when a
// later size change places the box again.
TEST_F(RectLayoutTest, MovingTheTransformDirectlyIsFoldedIntoTheAnchoredPosition) {
    GameObject& canvas = MakeCanvas();
    GameObject& box = MakeRect(canvas, "Box", {10, 0}, {50, 50});
    RectTransform& rect = RectTransform::Of(box);
    box.GetTransform().SetLocalPosition({40, 25, 0}); // what a move tween does
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(40, 25));
    ui->UpdateLayout();
    EXPECT_EQ(glm::vec2(box.GetTransform().LocalPosition()), glm::vec2(40, 25));
    rect.SetSizeDelta({60, 60});
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(40, 25));
}

TEST_F(RectLayoutTest, PivotChangeCanKeepTheRectangleInPlace) {
    GameObject& canvas = MakeCanvas();
    GameObject& band = MakeRect(canvas, "Band", {0, 0}, {40, 100});
    RectTransform& rect = RectTransform::Of(band);
    const auto before = rect.WorldCorners();
    // Moving the pivot from the middle to the top of a 100 tall band shifts it by 50, so the
    // anchored position has to rise by 50 for the corners to stay put.
    rect.SetPivotKeepingPosition({0.5f, 1.0f});
    const auto after = rect.WorldCorners();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(glm::length(before[i] - after[i]), 0.0f, 1e-3f);
    // Growing now keeps the top edge where it is and moves the bottom.
    rect.SetSizeDelta({40, 50});
    // Corner 1 lies on the top edge, at 480 + 50 = 530. At the new height of 50 the bottom edge
    // comes up from 430 to 480.
    EXPECT_NEAR(rect.WorldCorners()[1].y, before[1].y, 1e-3f);
    EXPECT_NEAR(rect.WorldCorners()[0].y, before[1].y - 50, 1e-3f);
}

TEST_F(RectLayoutTest, EdgeOffsetsMoveOneEdgeOnly) {
    GameObject& canvas = MakeCanvas();
    GameObject& panel = runtime.GetScene().CreateGameObject("Panel", &canvas);
    RectTransform& rect = RectTransform::Of(panel);
    rect.Stretch();
    // The x offset is passed back unchanged because the setter takes both axes at once; only the
    // bottom edge should move.
    rect.SetOffsetMin({rect.OffsetMin().x, 120}); // lift the bottom edge for a banner
    ui->UpdateLayout();
    const auto corners = rect.WorldCorners();
    EXPECT_NEAR(corners[0].y, 120.0f, 1e-3f);
    EXPECT_NEAR(corners[2].y, 960.0f, 1e-3f);
    EXPECT_NEAR(corners[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 540.0f, 1e-3f);
}

struct ScalerCase {
    int width, height;
    float match;
    float expected;
};

// The reference is 1080 x 1920. Match 0 uses the width ratio, 1 the height ratio, and values
// between blend them geometrically: 540 x 1920 at 0.5 has ratios 0.5 and 1 and gives sqrt(0.5),
// about 0.707, where a plain average would give 0.75.
TEST_F(RectLayoutTest, ScalerMatchesTheReferenceResolutionAtSeveralScreenSizes) {
    const ScalerCase cases[] = {
        {540, 960, 0.0f, 0.5f},     {1080, 1920, 0.0f, 1.0f},  {720, 1280, 0.0f, 720.0f / 1080.0f},
        {1080, 2400, 0.0f, 1.0f},   {1080, 2400, 1.0f, 1.25f}, {1920, 1080, 0.5f, 1.0f},
        {540, 1920, 0.5f, std::sqrt(0.5f)},
    };
    GameObject& canvasObject = MakeCanvas();
    auto* scaler = canvasObject.AddComponent<CanvasScaler>();
    GameObject& full = runtime.GetScene().CreateGameObject("Full", &canvasObject);
    RectTransform::Of(full).Stretch();
    GameObject& button = MakeRect(canvasObject, "Button", {0, 0}, {540, 100});
    for (const ScalerCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " match " << c.match);
        // One canvas serves all the cases, so each pass also checks that layout picks up a changed
        // screen and match value.
        runtime.GetScreen().width = c.width;
        runtime.GetScreen().height = c.height;
        scaler->m_matchWidthOrHeight = c.match;
        ui->UpdateLayout();
        EXPECT_NEAR(canvasObject.GetComponent<Canvas>()->ScaleFactor(), c.expected, 1e-4f);
        // A stretched child covers the whole screen whatever the scale.
        const auto corners = RectTransform::Of(full).WorldCorners();
        EXPECT_NEAR(corners[0].x, 0.0f, 1e-2f);
        EXPECT_NEAR(corners[2].x, static_cast<float>(c.width), 1e-2f);
        EXPECT_NEAR(corners[2].y, static_cast<float>(c.height), 1e-2f);
        // A 540-unit button is 540 * scale pixels wide, centred on the screen.
        const auto b = RectTransform::Of(button).WorldCorners();
        EXPECT_NEAR(b[2].x - b[0].x, 540.0f * c.expected, 1e-2f);
        EXPECT_NEAR((b[2].x + b[0].x) / 2, c.width / 2.0f, 1e-2f);
    }
}

} // namespace
} // namespace engine::test
