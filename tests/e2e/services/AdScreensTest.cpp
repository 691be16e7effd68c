// The house ads in the game's own window over the real game scene, photographed
// (ad-banner.png, ad-interstitial.png, ad-interstitial-close.png, ad-rewarded.png beside this
// test's binary): the banner along the bottom with every training button lifted clear of it,
// the interstitial with its countdown and then its close button, the rewarded video with its
// countdown, progress bar and skip button.
#include "GameWindowTest.h"

#include "engine/platform/InGameAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ads/AdManager.h"
#include "game/core/StateMachine.h"
#include "game/flow/GameFlowStates.h"

namespace {

class AdScreens : public e2etest::GameWindowTest {
protected:
    void SetUp() override {
        if (!OpenWindow()) GTEST_SKIP() << "no display";
        // No spacing: the window's frames run in real time, and nobody wants to wait 30 s here.
        remote.SetValues({{"enable_banner", "true"}, {"interstitial_frequency_seconds", "0"}});
        runtime.SetService<engine::AdService>(&ads);
        BuildGame();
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

    // Frames until the ad on screen has run that long (the window's time is real time).
    void UntilShown(float seconds) {
        for (int i = 0; i < 2000 && ads.Current() != engine::InGameAds::Showing::None && ads.ShownSeconds() < seconds; ++i)
            Frames(1);
    }
    static int Brightness(glm::ivec3 c) { return c.r + c.g + c.b; }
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

    engine::InGameAds ads{runtime, engine::AdSettings{.delay = 0.2f, .video = 6.0f, .close = 3.0f}};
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
