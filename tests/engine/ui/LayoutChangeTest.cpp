// The layout is skipped while nothing it reads has changed. Each case changes one thing the
// layout depends on and checks that what is drawn, hit and placed equals a full layout's.
#include "UiFixture.h"

#include "engine/render/UiBatch.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/TextElement.h"
#include "engine/ui/UiTweens.h"
#include "engine/tween/TransformTweens.h"

#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <sstream>

namespace engine::test {
namespace {

// Holds one scene containing the inputs the cases need to disturb: a scaler, a group, a mask, a
// stretched child, text, two sorted canvases and a world-space one. ExpectSameAsFullLayout applies
// a change, lets the layout decide what to redo, then compares a text snapshot with one taken
// after a forced full layout. The pointers are plain references into the scene and do not keep
// their objects alive.
class LayoutChangeTest : public UiFixture {
protected:
    LayoutChangeTest() {
        UseSharedFontAndAtlas();
        canvas = &MakeCanvas("Canvas", 0);
        canvas->AddComponent<CanvasScaler>();
        panel = &MakeImage(*canvas, "Panel", {0, 100}, {400, 300});
        panel->AddComponent<CanvasGroup>();
        viewport = &MakeRect(*panel, "Viewport", {0, 0}, {300, 200});
        viewport->AddComponent<RectMask>();
        // Row's top edge is at 80 + 30 = 110 and the viewport ends at 100, so the mask cuts off 10
        // units. Without that overlap, switching the mask off would leave the snapshot unchanged.
        row = &MakeImage(*viewport, "Row", {0, 80}, {280, 60});
        fill = &MakeImage(*panel, "Fill", {0, 0}, {0, 0});
        // Fill takes its size from Panel, so resizing Panel must also move an element that was not
        // touched itself.
        RectTransform::Of(*fill).Stretch({10, 10, 10, 10});
        label = &MakeRect(*panel, "Label", {0, -120}, {200, 40});
        label->AddComponent<TextElement>()->SetText("Ready");
        other = &MakeImage(*canvas, "Other", {0, -300}, {200, 100});
        top = &MakeCanvas("Top", 5);
        MakeImage(*top, "Badge", {200, 400}, {60, 60});
        world = &runtime.GetScene().CreateGameObject("WorldCanvas");
        world->AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
        // The world canvas is sized in scene units, and it stands 5 units in front of the camera
        // at the camera's height.
        RectTransform::Of(*world).SetSizeDelta({2, 1});
        world->GetTransform().SetLocalPosition({0, 1, 5});
        MakeImage(*world, "Sign", {0, 0}, {1, 0.5f});
        // A world-space canvas cannot be hit until the UI has a view-projection, so without this
        // the hit grid would say nothing about Sign.
        ui->SetWorldViewProjection(ViewProjection(0.0f));
    }

    // Eye and target shift by the same x, so a different value slides the camera sideways without
    // turning it.
    static glm::mat4 ViewProjection(float x) {
        return glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.1f, 100.0f) *
               glm::lookAt(glm::vec3(x, 1, 0), glm::vec3(x, 1, 5), glm::vec3(0, 1, 0));
    }

    // Everything a layout feeds: the spans drawn, the names hit on a grid and every
    // rectangle's corners, as text so a difference reads in the failure.
    std::string Snapshot() {
        std::ostringstream out;
        batch.Clear();
        OverlayContext context;
        // Read from the runtime on each call because one case changes the screen width.
        context.screenSize = context.targetSize = {runtime.GetScreen().width, runtime.GetScreen().height};
        ui->Draw(batch, context);
        for (const UiSpan& span : batch.Spans()) {
            out << "span";
            // glm matrices are indexed by column first, then row.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) out << ' ' << span.transform[c][r];
            // Alpha is recorded next to position because a group's alpha changes neither the shape
            // nor the hits.
            for (const UiVertex& v : span.vertices)
                out << " (" << v.position.x << ',' << v.position.y << ',' << v.colour.a << ')';
            out << '\n';
        }
        // Samples 9 columns by 12 rows. An element that slips between the points still shows up
        // through its vertices, or through its corners if it is listed below.
        for (float y = 40; y < 960; y += 80)
            for (float x = 30; x < 540; x += 60) {
                out << x << ',' << y << ':';
                for (const std::string& name : HitNames({x, y})) out << ' ' << name;
                out << '\n';
            }
        for (GameObject* element : {panel, viewport, row, fill, label, other}) {
            auto o = element->Handle().lock(); // expired once destroyed
            if (!o || o->IsDestroyed()) continue;
            out << o->Name();
            for (const glm::vec3& c : RectTransform::Of(*o).WorldCorners()) out << ' ' << c.x << ',' << c.y;
            out << '\n';
        }
        return out.str();
    }

    // What the layout kept after `change` against a full layout of the same state.
    void ExpectSameAsFullLayout(const char* name, const std::function<void()>& change) {
        // The change is not undone afterwards, so each call starts from the state the previous one
        // left.
        SCOPED_TRACE(name);
        change();
        ui->UpdateLayout();
        // Taken as a string, so it stays intact while the layout behind it is thrown away and
        // rebuilt.
        const std::string kept = Snapshot();
        // Forces the reference result. A mismatch means the kept layout missed something that the
        // change affected.
        ui->InvalidateLayout();
        ui->UpdateLayout();
        EXPECT_EQ(kept, Snapshot());
    }

    UiBatch batch{false};
    GameObject *canvas, *panel, *viewport, *row, *fill, *label, *other, *top, *world;
};

TEST_F(LayoutChangeTest, AFrameWhereNothingChangedLaysNothingOut) {
    ui->UpdateLayout();
    const long long before = ui->LayoutCount();
    // Drawing and hit testing both use the layout, so this checks that neither triggers a new one
    // when nothing has changed.
    Snapshot();
    ui->UpdateLayout();
    driver.RunFrames(3);
    EXPECT_EQ(ui->LayoutCount(), before);
    RectTransform::Of(*row).SetAnchoredPosition({0, 70});
    ui->UpdateLayout();
    // Exactly one more: the move must be noticed, and must not cost more than a single pass.
    EXPECT_EQ(ui->LayoutCount(), before + 1);
}

TEST_F(LayoutChangeTest, EveryChangeTheLayoutReadsIsLaidOut) {
    // Gives the first case a finished layout to keep. Otherwise its change would be picked up by
    // the very first layout, whatever the change tracking did.
    ui->UpdateLayout();
    // The cases run in this order on one scene and build on each other: "re-parent back" undoes
    // the case before it, "show it again" needs the hidden subtree, and Row must not be used by
    // cases after the one that destroys it. Add new cases with the state at that point in mind.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"move a transform", [&] { row->GetTransform().SetLocalPosition({15, 60, 0}); }},
        {"move an ancestor", [&] { panel->GetTransform().SetLocalPosition({-40, 120, 0}); }},
        {"scale an ancestor", [&] { panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1}); }},
        {"rotate", [&] { other->GetTransform().SetLocalEulerAngles({0, 0, 30}); }},
        {"resize the parent of a stretched child", [&] { RectTransform::Of(*panel).SetSizeDelta({460, 340}); }},
        {"anchors", [&] { RectTransform::Of(*other).SetAnchors({0, 0}, {0.5f, 0.2f}); }},
        {"pivot", [&] { RectTransform::Of(*other).SetPivot({0, 1}); }},
        {"re-parent", [&] { row->SetParent(other, false); }},
        {"re-parent back", [&] { row->SetParent(viewport, false); }},
        {"sibling order", [&] { fill->GetTransform().SetSiblingIndex(0); }},
        {"re-text", [&] { label->GetComponent<TextElement>()->SetText("Ready, steady, go"); }},
        {"hide a subtree", [&] { viewport->SetActive(false); }},
        {"show it again", [&] { viewport->SetActive(true); }},
        {"disable a graphic", [&] { other->GetComponent<Image>()->SetEnabled(false); }},
        {"disable the mask", [&] { viewport->GetComponent<RectMask>()->SetEnabled(false); }},
        {"group alpha", [&] { panel->GetComponent<CanvasGroup>()->SetAlpha(0.4f); }},
        {"group blocks no touches", [&] { panel->GetComponent<CanvasGroup>()->SetBlocksRaycasts(false); }},
        {"add a graphic", [&] { fill->AddComponent<Image>(); }},
        {"new element", [&] { MakeImage(*panel, "New", {100, 100}, {50, 50}); }},
        {"a mask ahead of a kept one", [&] {
             GameObject& clip = MakeImage(*canvas, "Clip", {0, 400}, {100, 50});
             clip.AddComponent<RectMask>();
             // A new child comes last, so it is moved to the front, ahead of siblings that the
             // previous layout already knew.
             clip.GetTransform().SetSiblingIndex(0);
         }},
        {"destroy an element", [&] { runtime.GetScene().DestroyImmediate(*row); }},
        {"sort order", [&] { top->GetComponent<Canvas>()->SetSortOrder(-1); }},
        {"scaler field", [&] { canvas->GetComponent<CanvasScaler>()->m_referenceResolution = {720, 1280}; }},
        {"screen size", [&] { runtime.GetScreen().width = 600; }},
        {"disable a canvas", [&] { top->GetComponent<Canvas>()->SetEnabled(false); }},
        {"camera of a world canvas", [&] { ui->SetWorldViewProjection(ViewProjection(0.3f)); }},
        {"move a world canvas", [&] { world->GetTransform().SetLocalPosition({0.2f, 1, 4}); }},
        {"a canvas under another object", [&] { world->SetParent(other, true); }},
    };
    for (const auto& [name, change] : cases) ExpectSameAsFullLayout(name, change);
}

TEST_F(LayoutChangeTest, AMoveTweenIsLaidOutEveryFrameItRuns) {
    ui->UpdateLayout();
    // The three tweens end at different times, so the loop sees frames with all of them running,
    // with some finished and with none left. At 60 steps a second, 40 frames last about 0.67 s,
    // beyond the longest tween's 0.5 s.
    DOLocalMove(*tweens, row->GetTransform(), {40, 20, 0}, 0.5f);
    DOSizeDelta(*tweens, RectTransform::Of(*panel), {300, 200}, 0.4f);
    DOFade(*tweens, *panel->GetComponent<CanvasGroup>(), 0.2f, 0.3f);
    for (int frame = 0; frame < 40; ++frame) {
        driver.Step();
        // The change is empty because the tweens have already altered the scene during Step.
        ExpectSameAsFullLayout("tween frame", [] {});
    }
}

} // namespace
} // namespace engine::test
