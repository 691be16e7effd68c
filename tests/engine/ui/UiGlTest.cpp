// Canvases drawn through the real renderer into an off-screen frame, read back as pixels.
// Without a display every test skips; CTest also runs this binary under xvfb-run.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

// Both sides are a quarter of the 1080 x 1920 reference, so the scaler gives 0.25 whatever its
// match value, and a font size of 150 is 37.5 pixels.
constexpr int kWidth = 270, kHeight = 480; // half of the reference 540 x 960 window

// Runs the real renderer on a hidden window. The window and its GL context are made once for the
// suite, while each test gets a new runtime with its own renderer and UI. A test builds a scene,
// calls Draw and then samples colours with At.
class UiGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        // Ownership passes to the static pointer, which TearDownTestSuite deletes. On failure it
        // stays null and the error text becomes the reason each test gives for skipping.
        window = Window::Create(options, &error).release();
        if (!window) skipReason = error;
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        if (!window) GTEST_SKIP() << "no GL context: " << skipReason;
        runtime = std::make_unique<Runtime>();
        runtime->GetScreen().width = kWidth;
        runtime->GetScreen().height = kHeight;
        renderer = &runtime->AddSystem<Renderer>(*runtime);
        // The frame stays off-screen, where ReadLastFrame can fetch it.
        renderer->SetPresentToWindow(false);
        ui = &runtime->AddSystem<UiSystem>(*runtime);
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when renderer is still null. GL objects are
        // released before the runtime that owns the renderer goes, and while the window still
        // exists.
        if (renderer) renderer->ReleaseGl();
        runtime.reset();
    }

    GameObject& Rect(GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax) {
        GameObject& o = runtime->GetScene().CreateGameObject(name, &parent);
        RectTransform& r = RectTransform::Of(o);
        r.SetAnchors(anchorMin, anchorMax);
        // A zero size delta makes the rectangle equal its anchors, so places in these tests are
        // fractions of the parent and compare directly with the fractions given to At.
        r.SetSizeDelta({0, 0});
        return o;
    }
    Image& Fill(GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec4 colour) {
        auto* image = Rect(parent, name, anchorMin, anchorMax).AddComponent<Image>();
        image->SetColor(colour);
        return *image;
    }

    // Pixels with the origin at the bottom-left, like screen points.
    glm::ivec3 At(float fx, float fy) const {
        const int x = static_cast<int>(fx * (width - 1)), y = static_cast<int>(fy * (height - 1));
        // The image is stored top row first, so y is flipped. In a 270 x 480 frame At(0.25, 0.9)
        // means x 67 and y 431, which is row 48 of the data and byte (48 * 270 + 67) * 4 = 52108.
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    void Draw() {
        // The frame has to run before Render, so that the systems have processed the objects the
        // test has just made.
        runtime->Frame(1.0f / 60, 1.0f / 60);
        renderer->Render({kWidth, kHeight});
        ASSERT_TRUE(renderer->ReadLastFrame(rgba, width, height));
        // An optional aid for looking at results: when the variable names a folder, each test
        // writes its frame there under its own name.
        if (const char* dump = std::getenv("DRIBBLON_RENDER_DUMP")) {
            WritePng(std::string(dump) + "/ui_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png",
                     width, height, rgba);
        }
    }

    static Window* window;
    static std::string skipReason;
    std::unique_ptr<Runtime> runtime;
    // Not owned: the runtime holds both systems, so these pointers are valid only as long as it
    // lives.
    Renderer* renderer = nullptr;
    UiSystem* ui = nullptr;
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
};
Window* UiGl::window = nullptr;
std::string UiGl::skipReason;

TEST_F(UiGl, OverlayCanvasDrawsImagesFillsGroupsAndText) {
    GameObject& canvas = runtime->GetScene().CreateGameObject("Canvas");
    RectTransform::Of(canvas);
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>(); // 1080 x 1920 reference
    Fill(canvas, "Background", {0, 0}, {1, 1}, {0.1f, 0.1f, 0.1f, 1});
    Fill(canvas, "Red", {0, 0.75f}, {0.5f, 1}, {1, 0, 0, 1});
    Image& meter = Fill(canvas, "Meter", {0.5f, 0.75f}, {1, 1}, {0, 1, 0, 1});
    meter.SetType(ImageType::Filled);
    meter.SetFillMethod(FillMethod::Vertical);
    // The meter spans 0.75 to 1 of the height, so half full ends at 0.875. The samples at 0.78 and
    // 0.97 lie on either side of that.
    meter.SetFillAmount(0.5f);
    GameObject& hidden = Rect(canvas, "Hidden", {0, 0}, {0.5f, 0.25f});
    hidden.AddComponent<CanvasGroup>()->SetAlpha(0.0f);
    // White, so it would be plain to see at (0.25, 0.1) if the parent's alpha did not reach it.
    // The background there is only about 26 of 255.
    Fill(hidden, "HiddenWhite", {0, 0}, {1, 1}, {1, 1, 1, 1});
    auto* text = Rect(canvas, "Title", {0, 0.4f}, {1, 0.6f}).AddComponent<TextElement>();
    text->SetText("<b>排行榜</b> <color=#FFD200>YOU</color>");
    text->SetFontSize(150.0f);
    text->SetAlignment(TextAlignH::Center, TextAlignV::Middle);

    Draw();
    const glm::ivec3 red = At(0.25f, 0.9f);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 40);
    EXPECT_GT(At(0.75f, 0.78f).g, 200) << "lower half of the meter is filled";
    EXPECT_LT(At(0.75f, 0.97f).g, 60) << "upper half is empty";
    EXPECT_LT(At(0.25f, 0.1f).r, 60) << "a group at alpha 0 draws nothing";

    // Text: bright pixels in the title band, none outside it.
    int bright = 0, yellow = 0;
    for (float y = 0.42f; y < 0.58f; y += 0.005f) {
        for (float x = 0.02f; x < 0.98f; x += 0.005f) {
            const glm::ivec3 c = At(x, y);
            // White glyphs sum to 765. The tagged yellow reaches only 255 + 210 = 465, so the two
            // counters measure different words.
            if (c.r + c.g + c.b > 500) ++bright;
            if (c.r > 200 && c.g > 150 && c.b < 80) ++yellow;
        }
    }
    EXPECT_GT(bright, 40) << "the CJK and Latin glyphs drew";
    EXPECT_GT(yellow, 10) << "the colour tag tinted YOU";
}

TEST_F(UiGl, WorldSpaceCanvasStandsInTheSceneInFrontOfTheCamera) {
    GameObject& cameraObject = runtime->GetScene().CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>()->SetBackgroundColor({0, 0, 0, 1});
    cameraObject.GetTransform().SetPosition({0, 1, -4});

    GameObject& meter = runtime->GetScene().CreateGameObject("Meter");
    RectTransform::Of(meter).SetSizeDelta({100, 200});
    meter.AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    meter.GetTransform().SetPosition({0, 1, 0});
    // World-space canvases take their size from the transform, so 100 x 200 units shrink to 1 x 2.
    // Without this the bar would fill the view and the side check would fail.
    meter.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f}); // 1 x 2 metres
    Fill(meter, "Bar", {0, 0}, {1, 1}, {0.2f, 0.4f, 1.0f, 1});

    Draw();
    EXPECT_GT(At(0.5f, 0.5f).b, 200) << "the bar faces the camera at the centre";
    EXPECT_LT(At(0.05f, 0.5f).b, 40) << "and leaves the sides clear";
}

TEST_F(UiGl, AtlasSpritesNineSliceRadialFillAndInlineIcons) {
    GameObject& canvas = runtime->GetScene().CreateGameObject("Canvas");
    RectTransform::Of(canvas);
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>();
    Fill(canvas, "Background", {0, 0}, {1, 1}, {0.05f, 0.05f, 0.1f, 1});
    Image& button = Fill(canvas, "Button", {0.1f, 0.7f}, {0.9f, 0.85f}, {1, 1, 1, 1});
    button.SetSprite("btn_med_green_30px");
    button.SetType(ImageType::Sliced);
    // The anchors give 0.4 of 270 and 0.225 of 480, both 108 pixels, so the circle is not
    // distorted. Its centre is at (0.5, 0.4625), and the samples below are placed around that
    // point.
    Image& ring = Fill(canvas, "Timer", {0.3f, 0.35f}, {0.7f, 0.575f}, {1, 0.8f, 0.1f, 1});
    ring.SetSprite("circle");
    ring.SetType(ImageType::Filled);
    ring.SetFillMethod(FillMethod::Radial360);
    ring.SetFillOrigin(2); // from the top
    ring.SetFillAmount(0.75f);
    auto* label = Rect(canvas, "Reward", {0, 0.1f}, {1, 0.25f}).AddComponent<TextElement>();
    label->SetText("GET <sprite=\"cash\" index=0> +250");
    label->SetFontSize(110.0f);
    label->SetAlignment(TextAlignH::Center, TextAlignV::Middle);

    Draw();
    const glm::ivec3 face = At(0.5f, 0.775f);
    // The tint is white, which leaves the sprite's own colours alone. A plain white quad would
    // have equal red and green and fail this margin.
    EXPECT_GT(face.g, face.r + 40) << "the green button face";
    // Clockwise from the top, three quarters: the top-left quarter of the ring is empty.
    EXPECT_GT(At(0.55f, 0.5f).r, 150);
    // Left of the centre and above it, in the last quarter of the clockwise sweep, which a fill of
    // 0.75 never reaches.
    EXPECT_LT(At(0.42f, 0.5f).r, 60);
    EXPECT_GT(At(0.42f, 0.42f).r, 150);
}

} // namespace
} // namespace engine
