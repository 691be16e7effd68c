// When the ad policy lets each format show: the interstitial's switches, first level and
// spacing as a table; the banner and the room the screens make for it; the game muted and
// standing still behind a full-screen ad and back afterwards, also when the ad breaks off.
#include "AdsFixture.h"

#include "engine/audio/AudioSource.h"
#include "game/ads/BannerController.h"
#include "game/core/GameManager.h"
#include "game/ui/CanvasContainerResizer.h"
#include "game/ui/SoundManager.h"

#include <algorithm>

namespace adstest {
namespace {

// Each row starts a new game, lets the clock run and compares the policy's answer with the
// expected one. Where the row asks in the normal way, it also tries to show the ad, so the query
// and the actual display must agree.
TEST(AdRules, AnInterstitialShowsOnlyWhenSwitchesLevelAndSpacingAllowIt) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> remote;
        int level;      // GetLevel(), 1-based
        float waited;   // seconds since the ad manager started
        // Matters only with a first level set. With first level 3, a normal query is refused at
        // level 3 and allowed at level 4, while a query made before the count goes up is already
        // allowed at level 3.
        bool before;    // asked before the level counter goes up
        bool noAds;
        bool shown;
    };
    const std::map<std::string, std::string> none;
    const std::map<std::string, std::string> fromLevel3{{"first_interstitial_level", "3"}};
    for (const Case& c : {
             // The waits sit one second either side of the limit: 29 s and 31 s around the 30 s
             // default, and 11 s for a spacing of 10 s. The unreadable value is tried at 29 s,
             // where falling back to zero spacing would wrongly show the ad.
             Case{"29 s of the 30 s spacing", none, 1, 29.0f, false, false, false},
             Case{"31 s of the 30 s spacing", none, 1, 31.0f, false, false, true},
             Case{"spacing set to 10 s", {{"interstitial_frequency_seconds", "10"}}, 1, 11.0f, false, false, true},
             Case{"first level 3, at level 3", fromLevel3, 3, 31.0f, false, false, false},
             Case{"first level 3, at level 4", fromLevel3, 4, 31.0f, false, false, true},
             Case{"first level 3, at level 3 before it counts up", fromLevel3, 3, 31.0f, true, false, true},
             Case{"interstitials switched off", {{"enable_interstitials", "false"}}, 1, 31.0f, false, false, false},
             Case{"every ad switched off", {{"enable_ads", "false"}}, 1, 31.0f, false, false, false},
             Case{"ads removed in the debug console", none, 1, 31.0f, false, true, false},
             Case{"an unreadable spacing keeps its default", {{"interstitial_frequency_seconds", "soon"}}, 1, 29.0f,
                  false, false, false},
         }) {
        SCOPED_TRACE(c.name);
        // The saved counter starts at zero while GetLevel() starts at one, so level 3 is stored as
        // 2.
        AdsGame game({.remote = c.remote, .saved = {{GameManager::LevelSaveString, c.level - 1}}});
        ASSERT_EQ(GameManager::Instance->GetLevel(), c.level);
        game.Seconds(c.waited);
        // With an ad known to be loaded, a refusal below comes from the policy and not from an
        // empty service.
        ASSERT_TRUE(game.ads.IsInterstitialReady()) << "the service has one loaded";
        // Written in every row, false included, because the flag belongs to the class and not to
        // this row's game.
        AdManager::NoAdsActive = c.noAds;
        EXPECT_EQ(AdManager::IsInterstitialReady(c.before), c.shown);
        // DisplayInterstitial() takes no such argument, so the early query has no matching display
        // to check.
        if (c.before) continue;
        AdManager::DisplayInterstitial();
        EXPECT_EQ(game.ads.Current() == engine::InGameAds::Showing::Interstitial, c.shown);
        EXPECT_EQ(game.Named("int_ad_impression").size(), c.shown ? 1u : 0u);
    }
}

TEST(AdRules, TheSpacingCountsFromTheLastClosedInterstitial) {
    AdsGame game;
    game.Seconds(31.0f);
    AdManager::DisplayInterstitial();
    ASSERT_EQ(game.ads.Current(), engine::InGameAds::Showing::Interstitial);
    // The close button does not exist from the start of the ad, so the test has to wait for it
    // before it can tap.
    ASSERT_TRUE(game.Until([&] { return game.ads.CloseButton() != nullptr; }, 5.0f));
    game.Tap(game.ads.CloseButton()->GetGameObject());
    ASSERT_EQ(game.ads.Current(), engine::InGameAds::Showing::None);
    const double closedAt = game.Now();
    // The tolerance of 0.1 s is three frames at the fixture's 1/30 s.
    EXPECT_NEAR(AdManager::Instance->LastAdDisplayedAt(), closedAt, 0.1);
    // Counted from the close this is one second short. Counted from the opening, an ad that had
    // been up for more than a second would already make the next one ready.
    game.Seconds(29.0f);
    EXPECT_FALSE(AdManager::IsInterstitialReady(false));
    game.Seconds(2.0f);
    EXPECT_TRUE(AdManager::IsInterstitialReady(false));
}

// How many of the game's audio sources are muted, of how many.
std::pair<size_t, size_t> Muted() {
    // The list is read again on each call because playing sounds can add sources; comparing both
    // numbers of the pair therefore covers sources created during the ad.
    const auto& sources = SoundManager::Instance->AudioSources();
    const size_t muted = std::count_if(sources.begin(), sources.end(), [](auto* s) { return s->Mute(); });
    return {muted, sources.size()};
}

void PlayEverySound() {
    for (AudioType type : {AudioType::Button, AudioType::Buy, AudioType::Board, AudioType::Buzzer,
                           AudioType::BounceSoft, AudioType::BounceHeavy, AudioType::SuccessNetSwish})
        SoundManager::Instance->PlaySound(type);
}

// Both formats are run once to a normal end and once breaking off, since the sound and the time
// scale must be restored on either path.
TEST(AdRules, TheGameIsMutedAndStillBehindAFullScreenAdAndComesBackAfterIt) {
    struct Case {
        const char* name;
        bool rewarded;
        float fail;
    };
    for (const Case c : {Case{"interstitial", false, 0.0f}, Case{"broken interstitial", false, 1.0f},
                         Case{"rewarded video", true, 0.0f}, Case{"broken rewarded video", true, 1.0f}}) {
        SCOPED_TRACE(c.name);
        AdsGame game({.ads = {.delay = 0.1f, .fail = c.fail, .video = 3.0f, .close = 2.0f}});
        game.StartTraining();
        PlayEverySound();
        // Gets past the 30 s interstitial spacing; the rewarded rows wait as well, so the rows
        // share one course.
        game.Seconds(31.0f);
        ASSERT_EQ(Muted().first, 0u);
        if (c.rewarded)
            AdUtility::Instance->DisplayRewarded(RewardType::ExtraLife, {}, {}, {}, {}, {}, {});
        else
            AdManager::DisplayInterstitial();
        ASSERT_NE(game.ads.Current(), engine::InGameAds::Showing::None);
        game.Seconds(0.5f);
        PlayEverySound(); // sounds asked for during the ad, some on new sources, stay silent too
        PlayEverySound();
        EXPECT_EQ(Muted().first, Muted().second);
        EXPECT_EQ(game.runtime->GetTime().TimeScale(), 0.0f);
        // The condition also acts: it taps the close button whenever there is one, and an ad that
        // ends by itself needs no tap. The limit counts driver frames, so it still runs out while
        // the game's time scale is zero.
        ASSERT_TRUE(game.Until([&] {
            if (engine::Button* close = game.ads.CloseButton()) game.Tap(close->GetGameObject());
            return game.ads.Current() == engine::InGameAds::Showing::None;
        }, 10.0f));
        // Three frames for the game to come back before sound and time scale are read.
        game.Seconds(0.1f);
        EXPECT_EQ(Muted().first, 0u);
        EXPECT_EQ(game.runtime->GetTime().TimeScale(), 1.0f);
    }
}

TEST(AdRules, TheBannerShowsUnderItsSwitchesAndTheScreensMakeRoomForIt) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> remote;
        float fill;
        bool shown;
    };
    for (const Case& c : {
             Case{"banner switched on", {{"enable_banner", "true"}}, 1.0f, true},
             Case{"banner off by default", {}, 1.0f, false},
             Case{"no banner to load", {{"enable_banner", "true"}}, 0.0f, false},
             Case{"banner inactive", {{"enable_banner", "true"}, {"banner_is_active_v1.0", "false"}}, 1.0f, false},
             Case{"first banner level not reached", {{"enable_banner", "true"}, {"first_banner_level", "2"}}, 1.0f,
                  false},
         }) {
        SCOPED_TRACE(c.name);
        AdsGame game({.remote = c.remote, .ads = {.fill = c.fill, .delay = 0.5f}});
        // Well past the 0.5 s load delay, so a banner still absent now is refused or unavailable
        // rather than late.
        game.Seconds(2.0f);
        // The service, the ad policy, the screen layout and the banner controller must give the
        // same answer; otherwise the screens could leave room for no banner, or have one lying
        // over them.
        EXPECT_EQ(game.ads.BannerShown(), c.shown);
        EXPECT_EQ(AdManager::BannerLoaded(), c.shown);
        EXPECT_EQ(CanvasContainerResizerManager::Instance->BannerEnabled(), c.shown);
        EXPECT_EQ(BannerController::Instance->IsShown(), c.shown);
        if (!c.shown) continue;
        AdManager::HideBanner();
        game.Seconds(1.0f);
        EXPECT_FALSE(game.ads.BannerShown());
        EXPECT_FALSE(CanvasContainerResizerManager::Instance->BannerEnabled());
        EXPECT_FALSE(BannerController::Instance->IsShown());
        // This banner was allowed and shown a moment ago, so the removed-ads flag is the one
        // condition that changed before the new request.
        AdManager::NoAdsActive = true;
        AdManager::DisplayBanner();
        game.Seconds(1.0f);
        EXPECT_FALSE(game.ads.BannerShown()) << "ads removed: no banner";
    }
}

} // namespace
} // namespace adstest
