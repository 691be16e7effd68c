// The desktop's house ads on a headless runtime with the UI system: loads that take time and
// can fail, the three formats' outcomes in the order the service reports them, the game's time
// standing still behind a full-screen ad, and the settings text.
#include "OverlayFixture.h"

#include "engine/platform/InGameAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Members are destroyed in reverse order, so the connections go first, while the event list their
// handlers write to and the service still exist.
class InGameAdsTest : public OverlayFixture {
protected:
    // The service started and recording what it reports, one line per event.
    InGameAds& Start(AdSettings settings) {
        // The new service is built before the assignment destroys the previous one, so a test that
        // calls Start in a loop has both for a moment. Connections from earlier rounds stay in the
        // list.
        ads = std::make_unique<InGameAds>(runtime, settings);
        // Makes one handler per signal. The inner lambda keeps only the pointer to the text, which
        // stays valid because string literals live as long as the program.
        auto note = [this](const char* what) { return [this, what] { events.emplace_back(what); }; };
        connections.push_back(ads->SdkInitialized.Connect(note("initialized")));
        connections.push_back(ads->BannerLoaded.Connect(note("banner loaded")));
        connections.push_back(ads->BannerFailed.Connect(note("banner failed")));
        connections.push_back(ads->InterstitialOpened.Connect(note("interstitial opened")));
        connections.push_back(ads->InterstitialClosed.Connect(note("interstitial closed")));
        connections.push_back(ads->RewardedOpened.Connect(note("rewarded opened")));
        connections.push_back(ads->RewardedClosed.Connect(note("rewarded closed")));
        connections.push_back(ads->RewardedResult.Connect(
            [this](RewardedAdResult r) { events.push_back(std::string("result ") + ToString(r)); }));
        // Initialize comes after the connections, so even an event reported during the call would
        // be recorded.
        ads->Initialize({});
        return *ads;
    }
    // Converts seconds to frames at 60 per second. The added half rounds to the nearest frame, so
    // a product that lands just under a whole number does not lose one: 2.5 s gives 150.5, cut to
    // 150 frames.
    void Seconds(float seconds) { driver.RunFrames(static_cast<long long>(seconds * 60.0f + 0.5f)); }

    std::unique_ptr<InGameAds> ads;
    std::vector<std::string> events;
    std::vector<Connection> connections;
};

TEST_F(InGameAdsTest, FullScreenAdsLoadAfterTheDelayAndOnlyWhenFilled) {
    struct Case {
        float fill;
        bool ready;
    };
    // Fill at 1 or 0 fixes the outcome of a load, so neither case depends on chance.
    for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.fill);
        InGameAds& service = Start({.fill = c.fill, .delay = 2.0f, .retry = 1.0f});
        driver.Step();
        EXPECT_EQ(events, std::vector<std::string>{"initialized"});
        // With the frame above this makes about 1.52 s, still short of the 2 s delay; the extra
        // second below brings it to about 2.52 s, past it.
        Seconds(1.5f);
        EXPECT_FALSE(service.IsRewardedAvailable()) << "still loading";
        EXPECT_FALSE(service.IsInterstitialReady());
        Seconds(1.0f);
        EXPECT_EQ(service.IsRewardedAvailable(), c.ready);
        EXPECT_EQ(service.IsInterstitialReady(), c.ready);
        Seconds(10.0f); // an unfilled load is tried again, and fails again
        EXPECT_EQ(service.IsRewardedAvailable(), c.ready);
        // The list belongs to the fixture and outlives the round; without clearing it, the next
        // round would find old lines before its own "initialized".
        events.clear();
    }
}

TEST_F(InGameAdsTest, ARewardedVideoEndsOnceWithItsResultBetweenOpenedAndClosed) {
    enum class Viewer { Watches, Skips, SkipsTwice };
    struct Case {
        const char* name;
        float fail;
        Viewer viewer;
        const char* result;
        float seconds; // until the video is off the screen
    };
    // The waiting times are counted from after the half second below. A skipped video needs only a
    // few frames to go, while a watched one needs its length of 6 s, and a broken one is caught by
    // the service's own constant.
    for (const Case c : {Case{"watched", 0.0f, Viewer::Watches, "result Finished", 6.0f},
                         Case{"skipped", 0.0f, Viewer::Skips, "result Skipped", 0.1f},
                         Case{"skip pressed again", 0.0f, Viewer::SkipsTwice, "result Skipped", 0.1f},
                         Case{"broke off", 1.0f, Viewer::Watches, "result Failed", InGameAds::BREAK_OFF_AFTER}}) {
        SCOPED_TRACE(c.name);
        InGameAds& service = Start({.delay = 0.5f, .fail = c.fail, .video = 6.0f});
        Seconds(1.0f);
        ASSERT_TRUE(service.IsRewardedAvailable());
        // Drops the "initialized" line, so the comparison further down sees just what showing the
        // video reports.
        events.clear();
        service.ShowRewarded();
        EXPECT_EQ(service.Current(), InGameAds::Showing::Rewarded);
        EXPECT_FALSE(service.IsRewardedAvailable()) << "one video at a time";
        // The time scale is read a frame after the change, both here and once the video has
        // closed.
        driver.Step();
        EXPECT_EQ(runtime.GetTime().TimeScale(), 0.0f) << "the game stands still behind the video";
        Seconds(0.5f);
        ASSERT_EQ(service.Current(), InGameAds::Showing::Rewarded) << "not over early";
        if (c.viewer != Viewer::Watches) {
            // The position is taken once, before the first click, because the button may be gone
            // by the second; that click then goes to a bare screen point.
            const glm::vec2 skip = CentreOf(service.SkipButton()->GetGameObject());
            ClickAt(skip);
            if (c.viewer == Viewer::SkipsTwice) ClickAt(skip); // where the button was
        }
        // The video must end although the time scale is 0, so its length cannot be counted in
        // scaled game time.
        Seconds(c.seconds);
        EXPECT_EQ(service.Current(), InGameAds::Showing::None);
        EXPECT_EQ(events, (std::vector<std::string>{"rewarded opened", c.result, "rewarded closed"}));
        driver.Step();
        EXPECT_EQ(runtime.GetTime().TimeScale(), 1.0f);
        // Ten seconds is longer than the whole 6 s video, so an end still pending from a skipped
        // one would show up as a fourth event. It also leaves room for the 0.5 s load of the next
        // video.
        Seconds(10.0f);
        EXPECT_EQ(events.size(), 3u) << "nothing more is reported";
        EXPECT_TRUE(service.IsRewardedAvailable()) << "the next video loads";
    }
}

TEST_F(InGameAdsTest, AVideoThatIsNotThereFailsAtOnceWithoutOpening) {
    InGameAds& service = Start({.fill = 0.0f});
    Seconds(2.0f);
    events.clear();
    // No frame runs between this call and the checks, so the failure has to be reported within the
    // call itself, with neither an opened nor a closed event around it.
    service.ShowRewarded();
    EXPECT_EQ(events, std::vector<std::string>{"result Failed"});
    EXPECT_EQ(service.Current(), InGameAds::Showing::None);
}

TEST_F(InGameAdsTest, TheInterstitialClosesOnlyAfterItsCountdown) {
    struct Case {
        bool autoclose;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.autoclose);
        InGameAds& service = Start({.delay = 0.5f, .close = 3.0f, .autoclose = c.autoclose});
        Seconds(1.0f);
        events.clear();
        service.ShowInterstitial();
        EXPECT_EQ(events, std::vector<std::string>{"interstitial opened"});
        // 2.5 s stays inside the 3 s countdown; the next second passes its end at 3.5 s. By then
        // the autoclose case must have closed by itself, while the other one has just gained its
        // button.
        Seconds(2.5f);
        EXPECT_EQ(service.CloseButton(), nullptr) << "no close button during the countdown";
        Seconds(1.0f);
        if (!c.autoclose) {
            ASSERT_NE(service.CloseButton(), nullptr);
            Seconds(5.0f);
            EXPECT_EQ(service.Current(), InGameAds::Showing::Interstitial) << "it waits for the player";
            Click(service.CloseButton()->GetGameObject());
        }
        EXPECT_EQ(service.Current(), InGameAds::Showing::None);
        EXPECT_EQ(events, (std::vector<std::string>{"interstitial opened", "interstitial closed"}));
        driver.Step();
        EXPECT_EQ(runtime.GetTime().TimeScale(), 1.0f);
    }
}

TEST_F(InGameAdsTest, ABannerLoadsWhenAskedAndShowsOnlyOnceLoaded) {
    struct Case {
        float fill;
        const char* answer;
    };
    for (const Case c : {Case{1.0f, "banner loaded"}, Case{0.0f, "banner failed"}}) {
        SCOPED_TRACE(c.answer);
        InGameAds& service = Start({.fill = c.fill, .delay = 1.0f});
        driver.Step();
        // Showing before loading must neither show anything nor report anything: the event list
        // below holds only the initialisation and the answer to LoadBanner.
        service.ShowBanner();
        EXPECT_FALSE(service.BannerShown()) << "nothing loaded yet";
        service.LoadBanner();
        Seconds(1.5f);
        EXPECT_EQ(events, (std::vector<std::string>{"initialized", c.answer}));
        service.ShowBanner();
        EXPECT_EQ(service.BannerShown(), c.fill > 0.0f);
        // Also runs in the unfilled case, where hiding a banner that never appeared must leave it
        // hidden.
        service.HideBanner();
        EXPECT_FALSE(service.BannerShown());
        events.clear();
    }
}

TEST(AdSettingsTest, TheSettingsTextSetsEachNamedValueAndRefusesTheRest) {
    const AdSettings set = ParseAdSettings("fill=0.8,delay=1.5,fail=0.25,video=20,close=4,retry=2,autoclose=1");
    EXPECT_FLOAT_EQ(set.fill, 0.8f);
    EXPECT_FLOAT_EQ(set.delay, 1.5f);
    EXPECT_FLOAT_EQ(set.fail, 0.25f);
    EXPECT_FLOAT_EQ(set.video, 20.0f);
    EXPECT_FLOAT_EQ(set.close, 4.0f);
    EXPECT_FLOAT_EQ(set.retry, 2.0f);
    EXPECT_TRUE(set.autoclose);
    // The second argument is the base that the text is laid over, so values the text does not name
    // come from there.
    EXPECT_FLOAT_EQ(ParseAdSettings("", AdSettings{.fill = 0.5f}).fill, 0.5f) << "empty keeps the base";
    EXPECT_FLOAT_EQ(ParseAdSettings("delay=3", AdSettings{.fill = 0.5f}).fill, 0.5f) << "unnamed values keep the base";
    // Covers values out of range, text that is no number, a missing value or equals sign, an
    // unknown name and an empty entry. The "nan" case matters because comparisons with NaN are
    // false, so a check for too small or too large alone would let it through.
    for (const char* bad : {"fill=1.5", "fill=-0.1", "delay=abc", "delay=", "video=0", "fill", "colour=red",
                            "fill=0.5,,delay=1", "delay=nan", "delay=1e9"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseAdSettings(bad), std::invalid_argument);
    }
}

} // namespace
} // namespace engine::test
