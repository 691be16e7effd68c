// The real game scene in a window: the money bar's settings button, clicked through SDL,
// opens the settings screen; the back-quote key opens the debug console over the game.
// Both are photographed (settings.png, console.png beside this test's binary).
#include "GameWindowTest.h"

#include "engine/debug/DebugConsole.h"
#include "engine/debug/DebugConsoleOverlay.h"
#include "engine/platform/ClipboardShareSheet.h"
#include "engine/platform/RateUsDialog.h"
#include "engine/ui/Button.h"
#include "game/core/StateMachine.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/CurrencyManager.h"
#include "game/ui/SettingsUIController.h"

namespace {

// Drives the built scene with queued SDL events and checks the outcome twice, in the objects'
// state and in the pixels read back. The console is registered as a service before the scene is
// built, and its overlay then joins the driver's event and after-render hooks. Every stepped frame
// therefore draws the overlay before the picture is copied for the tests to sample and save. The
// overlay depends on the window and its GL context, so it is taken down before the base fixture
// releases the renderer.
class ServicesScreens : public e2etest::GameWindowTest {
protected:
    void SetUp() override {
        // The skip returns from here, but TearDown still runs, with the overlay, renderer and
        // driver all null.
        if (!OpenWindow()) GTEST_SKIP() << "no display";
        console.Force(true);
        console.CaptureLog();
        runtime.SetService<engine::DebugConsole>(&console);
        BuildGame();
        overlay = std::make_unique<engine::DebugConsoleOverlay>(console, window->Handle(), SDL_GL_GetCurrentContext());
        driver->SetEventHook([this](const SDL_Event& e) { return overlay->HandleEvent(e); });
        // Takes the place of the hook set in BuildGame, so it has to read the window itself.
        // Drawing comes first, or the console would be missing from the photographs and the
        // sampled pixels.
        driver->SetAfterRenderHook([this] {
            overlay->Draw();
            ReadWindow();
        });
        Frames(90); // the training intro fades in with the money bar
    }
    void TearDown() override {
        overlay.reset();
        GameWindowTest::TearDown();
    }
    // Queues only the press, with no release, and steps one frame so that the driver handles it.
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->Id();
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        Frames(1);
    }

    // Declared before the overlay that refers to it, so it is destroyed after it.
    engine::DebugConsole console;
    std::unique_ptr<engine::DebugConsoleOverlay> overlay;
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
    // Offsets are given on a 1080 x 1920 layout and scaled to the real picture: at 540 x 960 this
    // samples (145, 355), 125 pixels left of and above the centre.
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
    // The last frame of SetUp is still held, so this is the game without the console, to compare
    // with the same point later.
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
    // The click further down uses fixed window coordinates and so depends on this order. Another
    // action placed ahead of it would shift the buttons and the click would land elsewhere.
    EXPECT_EQ(names[2], "Add Cash");

    // The "Actions" tab, clicked through SDL; two buttons a row, "Add Cash" first in the second.
    ClickAt(80, 41);
    Frames(2);
    Save("console-actions.png");
    // Read just before the click, so the check measures a gain of 10000 whatever the starting
    // balance is.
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

// The dialog and the share sheet are locals, so they are gone before TearDown destroys the scene
// they draw over.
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
    // A click steps three frames, one each for the move, the press and the release, so the
    // callback has to have run by the time it returns.
    Click(*review.Star(5));
    EXPECT_TRUE(done);
}

} // namespace
