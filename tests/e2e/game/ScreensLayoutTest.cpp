// The game's real scene drawn through the renderer at several screen shapes, each screen shown
// on its own over the court, with fixed 1/60 s frames so the pictures repeat exactly.
// DRIBBLON_SCREEN_DUMP=DIR keeps the pictures (DIR/<shape>_<screen>.png) to look at or compare.
// Without a display every test skips; CTest runs this binary under xvfb-run.
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "game/content/GameScene.h"
#include "game/economy/BoosterButtonCanvasController.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/shooting/ProgressBarUiController.h"
#include "game/ui/GameplayCanvas.h"
#include "game/ui/HoldToPlayCanvasController.h"
#include "game/ui/HoveringTextCanvasController.h"
#include "game/ui/TrainingCanvasController.h"
#include "tests/game/core/GameFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace game;

struct Shape {
    const char* name;
    int width, height;
    friend void PrintTo(const Shape& shape, std::ostream* out) {
        *out << shape.name << " " << shape.width << "x" << shape.height;
    }
};

class ScreensLayout : public ::testing::TestWithParam<Shape> {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        engine::WindowOptions options;
        options.width = 270;
        options.height = 480;
        options.hidden = true;
        options.vsync = false;
        window = engine::Window::Create(options, &error).release();
        if (!window)
            skipReason = error;
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    void SetUp() override {
        if (!window)
            GTEST_SKIP() << "no GL context: " << skipReason;
        game = std::make_unique<gametest::GameHeadless>();
        engine::Runtime& runtime = *game->runtime;
        runtime.GetScreen().width = GetParam().width;
        runtime.GetScreen().height = GetParam().height;
        GameScene::AddSystems(runtime);
        GameScene::Build(runtime, GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"));
        renderer = &runtime.AddSystem<engine::Renderer>(runtime);
        renderer->SetPresentToWindow(false);
    }
    void TearDown() override {
        if (renderer)
            renderer->ReleaseGl();
        game.reset();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            game->runtime->Frame(1.0f / 60, 1.0f / 60);
    }

    // Draws the current frame; keeps it when asked to.
    void Shot(const std::string& screen) {
        renderer->Render({GetParam().width, GetParam().height});
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(renderer->ReadLastFrame(rgba, width, height));
        ASSERT_EQ(width, GetParam().width);
        if (const char* dump = std::getenv("DRIBBLON_SCREEN_DUMP"))
            engine::WritePng(std::string(dump) + "/" + GetParam().name + "_" + screen + ".png", width, height,
                             rgba);
    }

    static void HideAll() {
        CurrencyCanvasController::Instance()->HideImmediate();
        HoldToPlayCanvasController::Instance()->HideImmediate();
        TrainingCanvasController::Instance()->HideImmediate();
        UpgradeCanvasController::Instance()->HideImmediate();
        BoosterButtonCanvasController::Instance()->HideImmediate();
        GameplayCanvas::Instance()->HideImmediate();
        ProgressBarUiController::Instance()->HideImmediate();
    }

    static inline engine::Window* window = nullptr;
    static inline std::string skipReason;
    std::unique_ptr<gametest::GameHeadless> game;
    engine::Renderer* renderer = nullptr;
};

TEST_P(ScreensLayout, EveryScreenDrawsAtThisShape) {
    Frames(150); // the start: the training screens fade in over the court
    Shot("start");
    const std::vector<std::pair<const char*, std::function<void()>>> screens = {
        {"currency", [] { CurrencyCanvasController::Instance()->Show(); }},
        {"holdtoplay", [] { HoldToPlayCanvasController::Instance()->Show(); }},
        {"training", [] { TrainingCanvasController::Instance()->Show(); }},
        {"upgrade", [] { UpgradeCanvasController::Instance()->Show(); }},
        {"booster", [] { BoosterButtonCanvasController::Instance()->Show(); }},
        {"gameplay", [] { GameplayCanvas::Instance()->Show(); }},
        {"zonebar", [] { ProgressBarUiController::Instance()->Show(); }},
        {"hovering", [] { HoveringTextCanvasController::Instance->PlayAnimation("LEVEL UP!"); }},
    };
    for (const auto& [name, show] : screens) {
        HideAll();
        show();
        Frames(30);
        Shot(name);
    }
    // A held finger on the court: the shoot meter climbs beside the player.
    HideAll();
    engine::Input& input = game->runtime->GetInput();
    const glm::vec2 court{GetParam().width * 0.5f, GetParam().height * 0.3f};
    input.OnPointerDown(court);
    Frames(40);
    Shot("meter");
    input.OnPointerUp(court);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreensLayout,
                         ::testing::Values(Shape{"phone", 540, 960}, Shape{"tablet", 720, 960},
                                           Shape{"tall", 412, 960}, Shape{"short", 540, 600},
                                           Shape{"narrow", 300, 960}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
