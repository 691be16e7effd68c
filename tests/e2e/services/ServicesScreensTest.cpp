// The real game scene in a window: the money bar's settings button, clicked through SDL,
// opens the settings screen; the back-quote key opens the debug console over the game.
// Both are photographed (settings.png, console.png beside this test's binary).
#include "engine/core/Runtime.h"
#include "engine/debug/DebugConsole.h"
#include "engine/debug/DebugConsoleOverlay.h"
#include "engine/platform/ClipboardShareSheet.h"
#include "engine/platform/RateUsDialog.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/Renderer.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/content/GameScene.h"
#include "game/core/StateMachine.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/ui/SettingsUIController.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

class ServicesScreens : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        engine::WindowOptions options;
        options.hidden = true;
        window = engine::Window::Create(options, &error);
        if (!window) GTEST_SKIP() << "no display: " << error;
        game::RemoteConfigUtility::Install(remote, "1.0", game::RemotePlatform::Android);
        runtime.SetService<engine::Preferences>(&preferences);
        runtime.SetService<engine::RemoteConfig>(&remote);
        console.Force(true);
        console.CaptureLog();
        runtime.SetService<engine::DebugConsole>(&console);
        game::GameScene::AddSystems(runtime);
        renderer = &runtime.AddSystem<engine::Renderer>(runtime);
        game::GameScene::Build(runtime, game::GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"));
        driver = std::make_unique<engine::WindowDriver>(runtime, *window, *renderer);
        overlay = std::make_unique<engine::DebugConsoleOverlay>(console, window->Handle(), SDL_GL_GetCurrentContext());
        driver->SetEventHook([this](const SDL_Event& e) { return overlay->HandleEvent(e); });
        driver->SetAfterRenderHook([this] {
            overlay->Draw();
            ReadWindow();
        });
        Frames(90); // the training intro fades in with the money bar
    }
    void TearDown() override {
        overlay.reset();
        if (renderer) renderer->ReleaseGl();
        driver.reset();
        game::RemoteConfigUtility::Install(none);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) driver->Step();
    }
    // What the window shows, overlays included: the back buffer before the swap.
    void ReadWindow() {
        const glm::ivec2 size = window->DrawableSize();
        std::vector<std::uint8_t> raw(static_cast<size_t>(size.x) * size.y * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        shown.assign(raw.size(), 0);
        const size_t row = static_cast<size_t>(size.x) * 4;
        for (int y = 0; y < size.y; ++y)
            std::copy_n(&raw[static_cast<size_t>(size.y - 1 - y) * row], row, &shown[static_cast<size_t>(y) * row]);
        for (size_t i = 3; i < shown.size(); i += 4) shown[i] = 255;
        shownSize = size;
    }
    glm::ivec3 At(int x, int y) const { // y from the top
        const size_t i = (static_cast<size_t>(y) * shownSize.x + x) * 4;
        return {shown[i], shown[i + 1], shown[i + 2]};
    }
    void Save(const char* name) {
        ASSERT_TRUE(engine::WritePng((std::filesystem::path(SCREENSHOT_DIR) / name).string(), shownSize.x, shownSize.y, shown));
    }
    void Click(engine::GameObject& object) {
        const auto corners = engine::RectTransform::Of(object).WorldCorners();
        const glm::vec2 centre = glm::vec2(corners[0] + corners[2]) * 0.5f;
        // Runtime pixels have their origin at the bottom-left; SDL's window coordinates at the top-left.
        const glm::vec2 points = window->WindowSize();
        const glm::vec2 pixels = window->DrawableSize();
        const int x = static_cast<int>(centre.x * points.x / pixels.x);
        const int y = static_cast<int>((pixels.y - centre.y) * points.y / pixels.y);
        ClickAt(x, y);
    }
    // A click at SDL window coordinates, moving there first as a mouse does (the console's
    // ImGui needs the hover before the press).
    void ClickAt(int x, int y) {
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.windowID = window->Id();
                e.motion.x = x;
                e.motion.y = y;
            } else {
                e.button.windowID = window->Id();
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = x;
                e.button.y = y;
            }
            SDL_PushEvent(&e);
            Frames(1);
        }
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->Id();
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        Frames(1);
    }

    engine::test::TempFolder folder;
    engine::Preferences preferences{folder.Path()};
    engine::RemoteConfig remote, none;
    engine::DebugConsole console;
    std::unique_ptr<engine::Window> window;
    engine::Runtime runtime{engine::RuntimeConfig{.headless = false}};
    engine::Renderer* renderer = nullptr;
    std::unique_ptr<engine::WindowDriver> driver;
    std::unique_ptr<engine::DebugConsoleOverlay> overlay;
    std::vector<std::uint8_t> shown;
    glm::ivec2 shownSize{0};
};

TEST_F(ServicesScreens, TheSettingsButtonOpensTheSettingsScreen) {
    auto* settings = game::SettingsUIController::Instance();
    auto* currency = game::CurrencyCanvasController::Instance();
    ASSERT_TRUE(settings && currency && currency->SettingsButton);
    ASSERT_FALSE(settings->IsShown());
    Click(currency->SettingsButton->GetGameObject());
    Frames(30);
    ASSERT_TRUE(settings->IsShown());
    Save("settings.png");
    // The panel's white face in the middle, the sound toggle's green face on it.
    const glm::ivec3 panel = At(shownSize.x / 2, shownSize.y / 2 + shownSize.y * 330 / 1920);
    EXPECT_GT(panel.r + panel.g + panel.b, 3 * 200) << "a light panel";
    const glm::ivec3 toggle = At(shownSize.x / 2 - shownSize.x * 250 / 1080, shownSize.y / 2 - shownSize.y * 250 / 1920);
    EXPECT_GT(toggle.g, toggle.r + 40) << "a green toggle";

    Click(settings->GetSettingsComponent(game::SettingsType::Sound)->GetGameObject());
    Frames(2);
    EXPECT_EQ(preferences.GetInt("Sound"), 0);
    const glm::ivec3 off = At(shownSize.x / 2 - shownSize.x * 250 / 1080, shownSize.y / 2 - shownSize.y * 250 / 1920);
    EXPECT_LT(std::abs(off.g - off.r), 30) << "the sound toggle turned grey";
    Save("settings-sound-off.png");
}

TEST_F(ServicesScreens, BackQuoteOpensTheDebugConsoleOverTheGame) {
    const glm::ivec3 before = At(20, 60);
    Key(SDLK_BACKQUOTE);
    Frames(3);
    ASSERT_TRUE(console.IsOpen());
    Save("console.png");
    const glm::ivec3 top = At(20, 60);
    EXPECT_LT(top.r + top.g + top.b, before.r + before.g + before.b) << "the console's dark panel covers the top";
    const glm::ivec3 bottom = At(shownSize.x / 2, shownSize.y - 40);
    EXPECT_GT(bottom.r + bottom.g + bottom.b, 90) << "the game still shows below it";

    std::vector<std::string> names;
    for (const auto& action : console.Actions()) names.push_back(action.name);
    ASSERT_FALSE(names.empty());
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[2], "Add Cash");

    // The "Actions" tab, clicked through SDL; two buttons a row, "Add Cash" first in the second.
    ClickAt(80, 41);
    Frames(2);
    Save("console-actions.png");
    const int money = game::CurrencyManager::Instance()->GetMoneyAmount();
    ClickAt(120, 101);
    Frames(2);
    EXPECT_EQ(game::CurrencyManager::Instance()->GetMoneyAmount(), money + 10000) << "the click reached the action";
    EXPECT_STREQ(game::StateMachine::Instance()->CurrentState()->Name(), "TrainingIntroState")
        << "clicks on the console never reach the game (a press there would start training)";
    const glm::ivec3 game = At(shownSize.x / 2, shownSize.y - 40);
    EXPECT_GT(game.r + game.g + game.b, 90);

    Key(SDLK_BACKQUOTE);
    EXPECT_FALSE(console.IsOpen());
}

} // namespace

namespace {

TEST_F(ServicesScreens, TheRateUsDialogAndTheShareToastDrawOverTheGame) {
    engine::RateUsDialog review(runtime);
    bool done = false;
    review.LaunchReviewFlow([&](engine::ReviewErrorCode) { done = true; });
    engine::ClipboardShareSheet share(runtime);
    share.Share("https://dribblon.example/match/42");
    Frames(5);
    Save("rate-us.png");
    const glm::ivec3 star = At(shownSize.x / 2, shownSize.y / 2 + shownSize.y * 20 / 1920);
    EXPECT_GT(star.r, star.b + 60) << "a gold star in the middle";
    Click(*review.Star(5));
    EXPECT_TRUE(done);
}

} // namespace
