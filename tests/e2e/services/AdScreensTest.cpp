// The house ads in the game's own window over the real game scene, photographed
// (ad-banner.png, ad-interstitial.png, ad-interstitial-close.png, ad-rewarded.png beside this
// test's binary): the banner along the bottom with every training button lifted clear of it,
// the interstitial with its countdown and then its close button, the rewarded video with its
// countdown, progress bar and skip button.
#include "engine/core/Runtime.h"
#include "engine/platform/InGameAds.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/Renderer.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdManager.h"
#include "game/content/GameScene.h"
#include "game/core/StateMachine.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/flow/GameFlowStates.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

class AdScreens : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        engine::WindowOptions options;
        options.hidden = true;
        window = engine::Window::Create(options, &error);
        if (!window) GTEST_SKIP() << "no display: " << error;
        // No spacing: the window's frames run in real time, and nobody wants to wait 30 s here.
        remote.SetValues({{"enable_banner", "true"}, {"interstitial_frequency_seconds", "0"}});
        game::RemoteConfigUtility::Install(remote, "1.0", game::RemotePlatform::Android);
        runtime.SetService<engine::Preferences>(&preferences);
        runtime.SetService<engine::RemoteConfig>(&remote);
        runtime.SetService<engine::AdService>(&ads);
        game::GameScene::AddSystems(runtime);
        renderer = &runtime.AddSystem<engine::Renderer>(runtime);
        game::GameScene::Build(runtime, game::GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"));
        driver = std::make_unique<engine::WindowDriver>(runtime, *window, *renderer);
        driver->SetAfterRenderHook([this] { ReadWindow(); });
        Frames(30);
        // Into training as a player gets there: a hold on the court.
        const glm::vec2 court{runtime.GetScreen().width * 0.5f, runtime.GetScreen().height * 0.45f};
        runtime.GetInput().BeginFrame();
        runtime.GetInput().OnPointerDown(court);
        Frames(40);
        runtime.GetInput().BeginFrame();
        runtime.GetInput().OnPointerUp(court);
        Frames(60);
    }
    void TearDown() override {
        if (renderer) renderer->ReleaseGl();
        driver.reset();
        game::RemoteConfigUtility::Install(none);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) driver->Step();
    }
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
    static int Brightness(glm::ivec3 c) { return c.r + c.g + c.b; }
    void Save(const char* name) {
        ASSERT_TRUE(engine::WritePng((std::filesystem::path(SCREENSHOT_DIR) / name).string(), shownSize.x, shownSize.y, shown));
    }
    // Runtime pixels, origin at the bottom-left.
    static std::array<glm::vec3, 4> Corners(engine::GameObject& object) {
        return engine::RectTransform::Of(object).WorldCorners();
    }
    static float GroupAlpha(const engine::GameObject& object) {
        float alpha = 1.0f;
        for (const engine::GameObject* o = &object; o; o = o->Parent())
            if (const auto* group = o->GetComponent<engine::CanvasGroup>()) alpha *= group->Alpha();
        return alpha;
    }
    // Frames until the ad on screen has run that long (the window's time is real time).
    void UntilShown(float seconds) {
        for (int i = 0; i < 2000 && ads.Current() != engine::InGameAds::Showing::None && ads.ShownSeconds() < seconds; ++i)
            Frames(1);
    }
    // A click through SDL at the object's centre, as the mouse gives it.
    void Click(engine::GameObject& object) {
        const auto corners = Corners(object);
        const glm::vec2 centre = glm::vec2(corners[0] + corners[2]) * 0.5f;
        const glm::vec2 points = window->WindowSize();
        const glm::vec2 pixels = window->DrawableSize();
        const int x = static_cast<int>(centre.x * points.x / pixels.x);
        const int y = static_cast<int>((pixels.y - centre.y) * points.y / pixels.y);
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

    engine::test::TempFolder folder;
    engine::Preferences preferences{folder.Path()};
    engine::RemoteConfig remote, none;
    std::unique_ptr<engine::Window> window;
    engine::Runtime runtime{engine::RuntimeConfig{.headless = false}};
    engine::InGameAds ads{runtime, engine::AdSettings{.delay = 0.2f, .video = 6.0f, .close = 3.0f}};
    engine::Renderer* renderer = nullptr;
    std::unique_ptr<engine::WindowDriver> driver;
    std::vector<std::uint8_t> shown;
    glm::ivec2 shownSize{0};
};

TEST_F(AdScreens, TheBannerRunsAlongTheBottomAndEveryButtonStaysAboveIt) {
    ASSERT_EQ(game::StateMachine::Instance()->CurrentState(), game::StateMachine::Instance()->TrainingState.get());
    ASSERT_TRUE(ads.BannerShown());
    Frames(30);
    Save("ad-banner.png");
    const float bannerTop = Corners(*ads.BannerStrip())[1].y;
    EXPECT_NEAR(Corners(*ads.BannerStrip())[0].y, 0.0f, 1.0f) << "the banner sits on the bottom edge";
    EXPECT_GT(bannerTop, 20.0f);
    // The banner's light face across the bottom, the court above it.
    EXPECT_GT(Brightness(At(shownSize.x / 20, shownSize.y - 4)), 3 * 200);
    int buttons = 0;
    for (engine::Button* button : runtime.GetScene().FindObjectsOfType<engine::Button>()) {
        engine::GameObject& object = button->GetGameObject();
        const auto* canvas = object.GetComponentInParent<engine::Canvas>();
        if (!canvas || canvas->GetGameObject().Name() == "AdBanner" || GroupAlpha(object) < 0.02f) continue;
        ++buttons;
        EXPECT_GE(Corners(object)[0].y, bannerTop - 0.5f) << object.Name() << " reaches under the banner";
    }
    EXPECT_GE(buttons, 3) << "the upgrade buttons at least";
}

TEST_F(AdScreens, TheInterstitialCountsDownThenOffersItsCloseButton) {
    game::AdManager::DisplayInterstitial();
    ASSERT_EQ(ads.Current(), engine::InGameAds::Showing::Interstitial);
    UntilShown(0.6f);
    Save("ad-interstitial.png");
    EXPECT_LT(Brightness(At(shownSize.x / 10, shownSize.y / 2)), 3 * 60) << "a dark full-screen backdrop";
    const glm::ivec3 ball = At(shownSize.x / 2 + shownSize.x * 80 / 1080, shownSize.y / 2 - shownSize.y * 300 / 1920);
    EXPECT_GT(ball.r, ball.b + 60) << "the orange ball above the title";
    EXPECT_EQ(ads.CloseButton(), nullptr);
    UntilShown(3.2f);
    ASSERT_NE(ads.CloseButton(), nullptr);
    Frames(2);
    Save("ad-interstitial-close.png");
    Click(ads.CloseButton()->GetGameObject());
    EXPECT_EQ(ads.Current(), engine::InGameAds::Showing::None);
}

TEST_F(AdScreens, TheRewardedVideoShowsItsCountdownProgressAndSkipButton) {
    ASSERT_TRUE(ads.IsRewardedAvailable());
    game::AdManager::DisplayRewarded(game::RewardType::ExtraLife);
    ASSERT_EQ(ads.Current(), engine::InGameAds::Showing::Rewarded);
    UntilShown(3.0f);
    Save("ad-rewarded.png");
    EXPECT_LT(Brightness(At(shownSize.x / 10, shownSize.y / 2)), 3 * 70) << "a dark full-screen backdrop";
    // Half the video: the bar's gold fill on its left half, the empty track on its right.
    const int barY = shownSize.y / 2 + shownSize.y * 720 / 1920;
    const glm::ivec3 filled = At(shownSize.x / 2 - shownSize.x * 300 / 1080, barY);
    const glm::ivec3 empty = At(shownSize.x / 2 + shownSize.x * 300 / 1080, barY);
    EXPECT_GT(filled.r + filled.g, empty.r + empty.g + 100) << "the progress bar fills from the left";
    ASSERT_NE(ads.SkipButton(), nullptr);
    Click(ads.SkipButton()->GetGameObject());
    EXPECT_EQ(ads.Current(), engine::InGameAds::Showing::None);
}

} // namespace
