// Rewarded requests through AdUtility with the real house-ad service: each outcome reaches
// exactly its callback, a finished video pays once however often the player taps, failed and
// skipped ones never pay, the analytics events of each outcome, "FreeRewarded", the spacing
// reset after a finished video, and the rewarded level of an upgrade line through its button.
#include "AdsFixture.h"

#include "game/core/GameManager.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/economy/UpgradeLines.h"
#include "game/ui/HoveringTextCanvasController.h"

namespace adstest {
namespace {

struct Outcomes {
    int start = 0, notReady = 0, failed = 0, skipped = 0, success = 0;
    // Compares all five counters, so an expected value that names only start and success also
    // demands that the other callbacks were never called.
    bool operator==(const Outcomes&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Outcomes; without it a failed comparison prints raw bytes.
void PrintTo(const Outcomes& o, std::ostream* out) {
    *out << "{start " << o.start << ", not ready " << o.notReady << ", failed " << o.failed << ", skipped "
         << o.skipped << ", success " << o.success << "}";
}

// The callbacks are passed by position: start, not ready, failed, skipped, success. They hold a
// reference to o, so o must outlive the request.
void Request(Outcomes& o, RewardType type = RewardType::DynamicBar) {
    AdUtility::Instance->DisplayRewarded(
        type, [&] { ++o.start; }, [&] { ++o.notReady; }, [&] { ++o.failed; }, [&] { ++o.skipped; },
        [&] { ++o.success; }, {{"screen", "test"}});
}

enum class Viewer { Watches, Skips };

TEST(Rewarded, EachOutcomeReachesItsOwnCallbackOnceAndOnlyAFinishedVideoPays) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> remote;
        // A fill of 0 leaves the service with nothing to show; a fail of 1 makes the video break
        // off after it has started, which is why that row still expects start to be 1.
        float fill, fail;
        Viewer viewer;
        // A notReady of 1 also means that no video may appear, which the checks right after the
        // request rely on.
        Outcomes expected;
        std::vector<std::string> events; // after the impression
    };
    for (const Case& c : {
             Case{"watched to the end", {}, 1.0f, 0.0f, Viewer::Watches, {.start = 1, .success = 1},
                  {"rw_ad_finished", "rw_ad_finished_DynamicBar", "rw_DynamicBar_success"}},
             Case{"skipped", {}, 1.0f, 0.0f, Viewer::Skips, {.start = 1, .skipped = 1},
                  {"rw_ad_skipped", "rw_ad_skipped_DynamicBar", "rw_DynamicBar_skipped"}},
             Case{"broke off", {}, 1.0f, 1.0f, Viewer::Watches, {.start = 1, .failed = 1},
                  {"rw_ad_failed", "rw_ad_failed_DynamicBar", "rw_DynamicBar_failed"}},
             Case{"only interstitials off", {{"enable_interstitials", "false"}}, 1.0f, 0.0f, Viewer::Watches,
                  {.start = 1, .success = 1}, {"rw_ad_finished", "rw_ad_finished_DynamicBar", "rw_DynamicBar_success"}},
             Case{"nothing loaded", {}, 0.0f, 0.0f, Viewer::Watches, {.notReady = 1}, {}},
             Case{"rewarded switched off", {{"enable_rewarded", "false"}}, 1.0f, 0.0f, Viewer::Watches, {.notReady = 1}, {}},
             Case{"every ad switched off", {{"enable_ads", "false"}}, 1.0f, 0.0f, Viewer::Watches, {.notReady = 1}, {}},
         }) {
        SCOPED_TRACE(c.name);
        // Loading takes 0.1 s, so the first second is enough for it, and the 4 s video is still
        // running when the second request is made a second later.
        AdsGame game({.remote = c.remote, .ads = {.fill = c.fill, .delay = 0.1f, .fail = c.fail, .video = 4.0f}});
        game.Seconds(1.0f);
        Outcomes o;
        Request(o);
        const bool shown = game.ads.Current() == engine::InGameAds::Showing::Rewarded;
        EXPECT_EQ(shown, c.expected.notReady == 0);
        EXPECT_EQ(AdManager::CurrentRequestRewardedType(), shown ? RewardType::DynamicBar : RewardType::None);
        if (!shown) {
            EXPECT_EQ(HoveringTextCanvasController::Instance->HoveringText->Text(), "AD IS NOT READY");
            EXPECT_TRUE(HoveringTextCanvasController::Instance->IsPlaying());
        }
        // The player keeps tapping: a second request while the video runs is refused, not stacked.
        game.Seconds(1.0f);
        // Counted separately, so the refusal is seen on its own while o shows that the first
        // request kept its callbacks.
        Outcomes second;
        if (shown) {
            Request(second);
            EXPECT_EQ(second, Outcomes{.notReady = 1});
        }
        if (shown && c.viewer == Viewer::Skips) {
            // The position is taken once, before tapping, because the first tap may end the ad and
            // take the button with it. The further taps land on the same spot and must not add a
            // second skip.
            const glm::vec2 skip = game.CentreOf(game.ads.SkipButton()->GetGameObject());
            for (int i = 0; i < 3; ++i) game.TapAt(skip);
        }
        // With the second already spent this makes 6 s, longer than the 4 s video, so the request
        // is settled in each row.
        game.Seconds(5.0f);
        EXPECT_EQ(game.ads.Current(), engine::InGameAds::Showing::None);
        EXPECT_EQ(o, c.expected);
        EXPECT_EQ(AdManager::CurrentRequestRewardedType(), RewardType::None);

        std::vector<std::string> events;
        bool impression = false;
        for (const std::string& name : game.Events()) {
            // The impression is kept apart from the outcome events. Searching backwards from
            // position 0 can match only at the start of the name, so this is a prefix test.
            if (name == "rw_ad_impression") impression = true;
            else if (name.rfind("rw_", 0) == 0) events.push_back(name);
        }
        EXPECT_EQ(impression, shown);
        // The order counts too, and the refused second request must not have added an rw_ event of
        // its own.
        EXPECT_EQ(events, c.events);
        if (!c.events.empty()) {
            EXPECT_EQ(game.Named(c.events.front()).at(0)["params"]["rewarded_type"], "DynamicBar");
        }
    }
}

TEST(Rewarded, AResultReportedTwiceStillPaysOnce) {
    AdsGame game;
    game.Seconds(1.0f);
    Outcomes o;
    Request(o);
    // The result is sent straight through the service's signal, twice with no frame between, so
    // the first call itself must settle the request; clearing it a frame later would pay twice.
    game.ads.RewardedResult.Invoke(engine::RewardedAdResult::Finished);
    game.ads.RewardedResult.Invoke(engine::RewardedAdResult::Finished);
    EXPECT_EQ(o, (Outcomes{.start = 1, .success = 1}));
}

TEST(Rewarded, ASecondAdUtilityInTheSceneNeitherAnswersNorPays) {
    AdsGame game;
    AdUtility* first = AdUtility::Instance;
    // Added after the first has become the instance, as a duplicate in the scene would be; the
    // second that follows gives it time to start before the request.
    game.runtime->GetScene().CreateGameObject("AdUtility (2)").AddComponent<AdUtility>();
    game.Seconds(1.0f);
    ASSERT_EQ(AdUtility::Instance.Get(), first) << "the first one stays the front door";
    Outcomes o;
    Request(o);
    // Longer than the fixture's default video of 5 s.
    game.Seconds(6.0f);
    EXPECT_EQ(o, (Outcomes{.start = 1, .success = 1}));
    // A duplicate holds none of the callbacks in o, so one that merely reported the result as well
    // would show up only as a second event.
    EXPECT_EQ(game.Named("rw_DynamicBar_success").size(), 1u);
}

TEST(Rewarded, FreeRewardedSucceedsAtOnceWithoutAVideo) {
    AdsGame game({.saved = {{AdUtility::FREE_REWARDED_PREF, 1}}});
    game.Seconds(1.0f);
    Outcomes o;
    Request(o, RewardType::SecondChance);
    // No frame runs between the request and this check, so start and success must both come from
    // inside the call.
    EXPECT_EQ(o, (Outcomes{.start = 1, .success = 1}));
    EXPECT_EQ(game.ads.Current(), engine::InGameAds::Showing::None);
    const std::vector<std::string> events = game.Events();
    // The success event is still sent, but without an impression, since no video was shown.
    EXPECT_NE(std::find(events.begin(), events.end(), "rw_SecondChance_success"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "rw_ad_impression"), events.end());
}

TEST(Rewarded, AFinishedVideoRestartsTheInterstitialSpacingUnlessTheRemoteSaysNot) {
    struct Case {
        // The value works opposite to what the key suggests: "false" restarts the spacing after a
        // finished video and "true" leaves it alone.
        const char* reset;
        bool restarts;
    };
    for (const Case c : {Case{"false", true}, Case{"true", false}}) {
        SCOPED_TRACE(c.reset);
        AdsGame game({.remote = {{"reset_rewarded_interstitial_counter", c.reset}}, .ads = {.delay = 0.1f, .video = 3.0f}});
        game.Seconds(40.0f);
        const double before = AdManager::Instance->LastAdDisplayedAt();
        Outcomes o;
        Request(o);
        game.Seconds(4.0f);
        ASSERT_EQ(o.success, 1);
        // A restart at the end of the video puts the time about 43 s after the start, more than 30
        // s beyond the earlier value; without one the value has not moved.
        EXPECT_EQ(AdManager::Instance->LastAdDisplayedAt() > before + 30.0, c.restarts);
        // Some 44 s have passed, so the 30 s spacing is over unless the video restarted it about a
        // second ago.
        EXPECT_EQ(AdManager::IsInterstitialReady(false), !c.restarts);
    }
}

TEST(Rewarded, AnUpgradeLineGivesItsLevelForAFinishedVideoOnlyAndTakesNoMoney) {
    struct Case {
        const char* name;
        float fail;
        Viewer viewer;
        bool paid;
    };
    for (const Case c : {Case{"watched", 0.0f, Viewer::Watches, true}, Case{"skipped", 0.0f, Viewer::Skips, false},
                         Case{"broke off", 1.0f, Viewer::Watches, false}}) {
        SCOPED_TRACE(c.name);
        AdsGame game({.remote = {{"upgrade_reward_active", "true"}}, .ads = {.delay = 0.1f, .fail = c.fail, .video = 3.0f}});
        game.StartTraining();
        AccuracyUpgrader& line = *AccuracyUpgrader::Instance;
        ASSERT_TRUE(UpgradeCanvasController::Instance()->IsShown());
        // Adds the price of the next level, so the first upgrade can be bought with money; the
        // line offers its next level for a video only after that.
        CurrencyManager::Instance()->UpdateMoneyAmount(line.GetNextPrice(), SourceType::test, true);
        game.Tap(line.m_upgradeButton->GetGameObject());
        ASSERT_EQ(line.GetLastBoughtProductIndex(), 1) << "bought with money";
        ASSERT_TRUE(line.m_rewardedText->ActiveSelf()) << "the next level is offered for a video";
        // Read after the purchase, so the later comparison covers the rewarded level alone.
        const int money = CurrencyManager::Instance()->GetMoneyAmount();

        // Taken before the video covers the button, so that the same spot can be tapped again
        // during the ad.
        const glm::vec2 button = game.CentreOf(line.m_upgradeButton->GetGameObject());
        game.TapAt(button);
        ASSERT_EQ(game.ads.Current(), engine::InGameAds::Showing::Rewarded);
        EXPECT_FALSE(line.m_upgradeButton->Interactable()) << "the button waits for the video";
        // If these taps reached the button, they could start further requests or purchases; the
        // level and money checks below would show it.
        for (int i = 0; i < 3; ++i) game.TapAt(button); // on the video, which takes the taps
        if (c.viewer == Viewer::Skips) game.Tap(game.ads.SkipButton()->GetGameObject());
        game.Seconds(4.0f);
        ASSERT_EQ(game.ads.Current(), engine::InGameAds::Showing::None);
        // One level came from the money, and a finished video adds exactly one more; a skipped or
        // broken one leaves the index at 1.
        EXPECT_EQ(line.GetLastBoughtProductIndex(), c.paid ? 2 : 1);
        EXPECT_EQ(CurrencyManager::Instance()->GetMoneyAmount(), money) << "a rewarded level costs nothing";
        EXPECT_EQ(line.IsUpgradeRewarded(), !c.paid) << "after a free level the offer waits for money again";
        EXPECT_EQ(line.m_upgradeButton->Interactable(), !c.paid) << "the offer stays usable when not paid";
    }
}

} // namespace
} // namespace adstest
