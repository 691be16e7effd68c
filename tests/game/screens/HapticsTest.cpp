/*
 * Checks the haptics class through its two outlets: taps, which reach the fixture's recorder, and
 * desktop requests, which a sink stores as URL and body. The class keeps its state in statics, so
 * the constructor resets it before a test and the destructor puts the shared parts back. Time
 * moves only when a test runs frames, so delays and guards are measured in steps of 1/60 s.
 */
#include "ScreensFixture.h"

#include "game/services/TapticZento.h"

namespace screenstest {
namespace {

using game::TapticZento;

class HapticsTest : public ScreensTest {
protected:
    HapticsTest() {
        TapticZento::_protectMouseAtAllCosts = false;
        TapticZento::_internalCounter = 0;
        TapticZento::SetAddress("127.0.0.1:1");
        TapticZento::SetRequestSink([this](const std::string& url, const std::string& body) {
            requests.push_back({url, body});
        });
        runner = runtime.GetScene().CreateGameObject("Runner").AddComponent<TestTapticZento>();
        // The routine still runs on a disabled behaviour: the double-tap test gets its taps from
        // this runner.
        runner->SetEnabled(false);
        Frames(1);
    }
    ~HapticsTest() override {
        // The sink captured this fixture, so it must go before the fixture does.
        TapticZento::SetRequestSink({});
        TapticZento::SetAddress("");
        TapticZento::SetEnabled(true);
    }
    struct Request {
        std::string url, body;
    };
    std::vector<Request> requests;
    // Any behaviour can run the routine; this one is otherwise idle.
    struct TestTapticZento : engine::Behaviour {};
    TestTapticZento* runner = nullptr;
};

TEST_F(HapticsTest, DoubleTapGivesTwoTapsDelayApart) {
    runner->StartRoutine(TapticZento::DoubleTap(0.1f, TapticZento::TapType::Heavy));
    Seconds(0.3f);
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0].type, TapticZento::TapType::Heavy);
    EXPECT_EQ(taps[1].type, TapticZento::TapType::Heavy);
    // A routine resumes on a frame, so the gap may miss 0.1 s by up to one frame.
    EXPECT_NEAR(taps[1].time - taps[0].time, 0.1, 1.0 / 60.0 + 1e-6);

    taps.clear();
    // For a strength of 7 the routine must give no tap at all, not fall back to another strength.
    runner->StartRoutine(TapticZento::DoubleTap(0.1f, static_cast<TapticZento::TapType>(7)));
    Seconds(0.3f);
    EXPECT_TRUE(taps.empty());
}

TEST_F(HapticsTest, SwitchOffSilencesEveryStrength) {
    TapticZento::SetEnabled(false);
    TapticZento::Light();
    TapticZento::Medium();
    TapticZento::Heavy();
    EXPECT_TRUE(taps.empty());
    TapticZento::SetEnabled(true);
    TapticZento::SetPluginEnabled(false);
    TapticZento::Medium();
    TapticZento::SetPluginEnabled(true);
    EXPECT_TRUE(taps.empty()) << "the plug-in's own flag drops it too";
    // A count of exactly one shows that the blocked calls were dropped, not queued for later.
    TapticZento::Medium();
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(HapticsTest, DesktopEventsAreThinnedButBindsAlwaysGoOut) {
    TapticZento::SendEvent("light");
    TapticZento::SendEvent("medium"); // same frame: dropped
    TapticZento::RegisterEvents();    // binds still go out
    EXPECT_TRUE(requests.empty()) << "each request waits out the 20 ms guard";
    // One frame is 16.7 ms, short of the guard; two are 33 ms. Four requests follow: the light
    // event and three binds.
    Frames(2);
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].url, "http://127.0.0.1:1/game_event");
    EXPECT_EQ(requests[0].body, R"({"game": "ZENTO","event": "LIGHT","data": {"value":1}})");
    for (int i = 1; i < 4; ++i) EXPECT_EQ(requests[i].url, "http://127.0.0.1:1/bind_game_event");
    EXPECT_NE(requests[1].body.find("\"event\": \"LIGHT\""), std::string::npos);
    EXPECT_NE(requests[3].body.find("ti_predefined_strongclick_100"), std::string::npos);

    TapticZento::SendEvent("heavy");
    Frames(2);
    // Light counted 1, the dropped medium 2, so heavy carries 3.
    EXPECT_EQ(requests.back().body, R"({"game": "ZENTO","event": "HEAVY","data": {"value":3}})")
        << "the dropped event still counted";
}

} // namespace
} // namespace screenstest
