/*
 * Checks which elements a touch at a screen point hits, and in which order. A test builds
 * canvases, asks HitNames for the names at a point, changes something and asks again without
 * running a frame, so queries have to notice changes by themselves. Points are mostly offsets from
 * CENTRE, where an element placed at {0, 0} sits, with y growing upwards. World-space canvases
 * also need a camera, given either as a matrix or as a scene object tagged MainCamera.
 */
#include "UiFixture.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectMask.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RaycastTest : public UiFixture {};

TEST_F(RaycastTest, HitsAreListedTopmostFirstAcrossSiblingsAndCanvases) {
    GameObject& low = MakeCanvas("Low", 0);
    GameObject& high = MakeCanvas("High", 10);
    GameObject& back = MakeImage(low, "Back", {0, 0}, {300, 300});
    MakeImage(back, "BackChild", {0, 0}, {100, 100});
    MakeImage(low, "Front", {0, 0}, {200, 200}); // later sibling draws over Back
    MakeImage(high, "Popup", {0, 0}, {50, 50});

    // Drawing goes Back, its child, Front, then the higher canvas, and hits are listed in reverse.
    // Front beats BackChild although BackChild is nested deeper, because a whole subtree is drawn
    // before the next sibling.
    EXPECT_THAT(HitNames(CENTRE), ElementsAre("Popup", "Front", "BackChild", "Back"));
    // The half widths are 25, 50, 100 and 150, so 80 units out leaves Front and Back, and 140
    // leaves Back alone.
    EXPECT_THAT(HitNames(CENTRE + glm::vec2(80, 0)), ElementsAre("Front", "Back"));
    EXPECT_THAT(HitNames(CENTRE + glm::vec2(140, 0)), ElementsAre("Back"));
    EXPECT_THAT(HitNames({5, 5}), IsEmpty());

    // Sort order wins over creation order.
    high.GetComponent<Canvas>()->SetSortOrder(-1);
    EXPECT_EQ(HitNames(CENTRE).back(), "Popup");

    const auto hits = runtime.GetUiRaycaster()->RaycastAll(CENTRE);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].layer, UI_LAYER);
    // Depth has to fall strictly, so hits from different canvases cannot tie.
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_GT(hits[i - 1].depth, hits[i].depth);
}

TEST_F(RaycastTest, CanvasGroupsAndFlagsDecideWhatBlocksTouches) {
    GameObject& canvas = MakeCanvas();
    GameObject& panel = MakeImage(canvas, "Panel", {0, 0}, {300, 300});
    MakeImage(panel, "Button", {0, 0}, {100, 100});
    GameObject& label = MakeImage(canvas, "Label", {0, 0}, {100, 100});
    // Label lies on top of Button, yet with its flag off the touch passes through to what is
    // below.
    label.GetComponent<Image>()->SetRaycastTarget(false);

    EXPECT_THAT(HitNames(CENTRE), ElementsAre("Button", "Panel"));

    auto* group = panel.AddComponent<CanvasGroup>();
    group->SetAlpha(0.0f); // invisible still blocks
    EXPECT_THAT(HitNames(CENTRE), ElementsAre("Button", "Panel"));
    // The group covers Panel's own image as well as the Button beneath it, so both disappear from
    // the hits.
    group->SetBlocksRaycasts(false);
    EXPECT_THAT(HitNames(CENTRE), IsEmpty());

    // A nested group cannot switch blocking back on, unless it ignores its parents.
    auto* inner = panel.GetTransform().GetChild(0)->GetGameObject().AddComponent<CanvasGroup>();
    EXPECT_THAT(HitNames(CENTRE), IsEmpty());
    // This detaches Button from Panel's group. Panel itself still does not block, so it stays out
    // of the list.
    inner->SetIgnoreParentGroups(true);
    EXPECT_THAT(HitNames(CENTRE), ElementsAre("Button"));

    // A disabled canvas, an inactive object, a canvas marked not raycastable: no hits.
    group->SetBlocksRaycasts(true);
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_THAT(HitNames(CENTRE), IsEmpty());
    canvas.GetComponent<Canvas>()->SetEnabled(true);
    panel.SetActive(false);
    EXPECT_THAT(HitNames(CENTRE), IsEmpty());
    panel.SetActive(true);
    canvas.GetComponent<Canvas>()->SetRaycastable(false);
    EXPECT_THAT(HitNames(CENTRE), IsEmpty());
}

TEST_F(RaycastTest, RotatedAndMaskedElementsAreHitWhereTheyAreDrawn) {
    GameObject& canvas = MakeCanvas();
    GameObject& bar = MakeImage(canvas, "Bar", {0, 0}, {200, 20});
    // The turned bar reaches 100 units up and 10 sideways, so a point 90 up hits it and a point 90
    // to the side misses. Testing against the unrotated rectangle would give the opposite answers.
    bar.GetTransform().SetLocalEulerAngles({0, 0, 90}); // now 20 wide, 200 tall
    EXPECT_THAT(HitNames(CENTRE + glm::vec2(0, 90)), ElementsAre("Bar"));
    EXPECT_THAT(HitNames(CENTRE + glm::vec2(90, 0)), IsEmpty());

    GameObject& viewport = MakeRect(canvas, "Viewport", {0, -300}, {100, 100});
    viewport.AddComponent<RectMask>();
    // Row spans 30 to 130 above the viewport's centre and the mask ends at 50. The point at 40 is
    // in both, while the one at 100 is inside Row but cut away.
    MakeImage(viewport, "Row", {0, 80}, {100, 100}); // half of it sticks out above the mask
    EXPECT_THAT(HitNames(CENTRE + glm::vec2(0, -300 + 40)), ElementsAre("Row"));
    EXPECT_THAT(HitNames(CENTRE + glm::vec2(0, -300 + 100)), IsEmpty());
}

TEST_F(RaycastTest, WorldSpaceCanvasIsHitThroughTheCamera) {
    GameObject& meter = runtime.GetScene().CreateGameObject("Meter");
    meter.SetLayer(UI_LAYER);
    RectTransform::Of(meter).SetSizeDelta({1, 2});
    meter.AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    meter.GetTransform().SetPosition({0, 1, 0});
    GameObject& bar = MakeImage(meter, "MeterBar", {0, 0}, {1, 2});

    // No camera yet: world-space canvases cannot be hit.
    EXPECT_THAT(HitNames(CENTRE), IsEmpty());

    // From 5 units away, a 60 degree vertical view shows about 2.9 units above and below the
    // centre and 1.6 to each side. The meter reaches 1 and 0.5, so the middle of the screen hits
    // it and the corner does not.
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.1f, 100.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 1, 5), glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
    ui->SetWorldViewProjection(projection * view);
    EXPECT_THAT(HitNames(CENTRE), ElementsAre("MeterBar"));
    EXPECT_THAT(HitNames({10, 10}), IsEmpty());

    // An overlay element in front takes the touch first.
    GameObject& overlay = MakeCanvas();
    MakeImage(overlay, "Hud", {0, 0}, {50, 50});
    EXPECT_THAT(HitNames(CENTRE), ElementsAre("Hud", "MeterBar"));
    (void)bar;
}

TEST_F(RaycastTest, ReplacingAnElementsGraphicIsSeenAtOnce) {
    GameObject& canvas = MakeCanvas();
    GameObject& slot = MakeImage(canvas, "Slot", {0, 0}, {100, 100});
    EXPECT_THAT(HitNames(CENTRE), ElementsAre("Slot"));
    // Destroys just the Image component; the Slot element stays in the canvas with nothing left to
    // hit.
    runtime.GetScene().DestroyImmediate(*slot.GetComponent<Image>());
    EXPECT_THAT(HitNames(CENTRE), IsEmpty());
    auto* replacement = slot.AddComponent<Image>(); // may reuse the freed image's memory
    // If the new image gets the old address, comparing pointers would show no change. Starting
    // with the flag off makes any leftover data from the old image visible as a wrong hit.
    replacement->SetRaycastTarget(false);
    EXPECT_THAT(HitNames(CENTRE), IsEmpty());
    replacement->SetRaycastTarget(true);
    EXPECT_THAT(HitNames(CENTRE), ElementsAre("Slot"));
}

TEST_F(RaycastTest, ElementsComingGoingAndMovingBetweenLayoutsAreSeenWhereTheyNowAre) {
    // Each layout asks for the elements in the order the last one did; changes in between
    // must still give every element its own parts and place.
    GameObject& canvas = MakeCanvas();
    GameObject& a = MakeImage(canvas, "A", {-150, 0}, {100, 100});
    GameObject& b = MakeImage(canvas, "B", {0, 0}, {100, 100});
    MakeImage(canvas, "C", {150, 0}, {100, 100});
    auto at = [&](float x) { return HitNames(CENTRE + glm::vec2(x, 0)); };
    EXPECT_THAT(at(0), ElementsAre("B"));
    // Inside comes after A and before B in the hierarchy, so the elements behind it move along one
    // place. The check on C shows that they still match their own rectangles.
    MakeImage(a, "Inside", {0, 0}, {40, 40}); // an element in the middle of the order
    EXPECT_THAT(at(-150), ElementsAre("Inside", "A"));
    EXPECT_THAT(at(150), ElementsAre("C"));
    // Takes Inside away together with A, which shifts B and C forward again.
    runtime.GetScene().DestroyImmediate(a); // a subtree gone
    EXPECT_THAT(at(-150), IsEmpty());
    EXPECT_THAT(at(0), ElementsAre("B"));
    EXPECT_THAT(at(150), ElementsAre("C"));
    GameObject& d = MakeImage(canvas, "D", {-150, 0}, {100, 100}); // may reuse A's memory
    // Passing false keeps B's local position of {0, 0}, so B jumps from the screen's centre to D's
    // at -150.
    b.SetParent(&d, false);                                         // moved under it
    EXPECT_THAT(at(-150), ElementsAre("B", "D")) << "B now centred on D";
    EXPECT_THAT(at(0), IsEmpty());
    b.SetActive(false);
    EXPECT_THAT(at(-150), ElementsAre("D"));
    b.SetActive(true);
    EXPECT_THAT(at(-150), ElementsAre("B", "D"));
    EXPECT_EQ(ui->ElementCount(), 4u) << "canvas, C, D and B";
}

TEST_F(RaycastTest, WorldSpaceCanvasFollowsTheMainCamera) {
    GameObject& cameraObject = runtime.GetScene().CreateGameObject("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>();
    // No view-projection is set by hand in this test; the UI has to take it from the tagged
    // camera.
    cameraObject.GetTransform().SetPosition({0, 1, -5}); // looking along +Z at the meter

    GameObject& meter = runtime.GetScene().CreateGameObject("Meter");
    RectTransform::Of(meter).SetSizeDelta({1, 2});
    meter.AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    meter.GetTransform().SetPosition({0, 1, 0});
    MakeImage(meter, "MeterBar", {0, 0}, {1, 2});
    EXPECT_THAT(HitNames(CENTRE), ElementsAre("MeterBar"));

    // Turned away from the camera, the canvas is behind it and cannot be touched.
    cameraObject.GetTransform().SetEulerAngles({0, 180, 0});
    // The camera turns on the spot, so the meter is still on its axis. Dividing by a negative w
    // would project it to the middle of the screen again, so points behind the camera must be
    // rejected explicitly.
    EXPECT_THAT(HitNames(CENTRE), IsEmpty());
}

TEST_F(RaycastTest, DisabledNestedCanvasHidesItsSubtreeAndParentedOverlaysStillCoverTheScreen) {
    GameObject& uiRoot = runtime.GetScene().CreateGameObject("UI");
    // An overlay canvas has to ignore this offset and scale. If it followed them, Background would
    // no longer sit over the screen and the corner check at {2, 2} would fail.
    uiRoot.GetTransform().SetPosition({1000, -50, 3}); // an organising parent somewhere in the scene
    uiRoot.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& canvas = MakeCanvas();
    canvas.SetParent(&uiRoot, false);
    GameObject& popup = MakeRect(canvas, "Popup", {0, 0}, {200, 200});
    auto* nested = popup.AddComponent<Canvas>();
    MakeImage(popup, "PopupButton", {0, 0}, {100, 100});
    MakeImage(canvas, "Background", {0, 0}, {540, 960});

    // The nested canvas keeps its place among its siblings, so Background, added later, lies above
    // PopupButton.
    EXPECT_THAT(HitNames(CENTRE), ElementsAre("Background", "PopupButton"));
    EXPECT_THAT(HitNames({2, 2}), ElementsAre("Background"));
    // Background is a sibling of the popup and outside the nested canvas, so it must remain
    // hittable.
    nested->SetEnabled(false);
    EXPECT_THAT(HitNames(CENTRE), ElementsAre("Background"));
}

} // namespace
} // namespace engine::test
