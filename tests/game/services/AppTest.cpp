#include "ServicesFixture.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/services/ReviewPrompt.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/flow/App.h"
#include "game/services/GameConstants.h"

#include <gtest/gtest.h>

namespace servicestest {
namespace {

// Answers each step at once with the scripted code and counts the flows it showed.
struct ScriptedReviewPrompt : engine::ReviewPrompt {
    engine::ReviewErrorCode request = engine::ReviewErrorCode::NoError;
    engine::ReviewErrorCode launch = engine::ReviewErrorCode::NoError;
    int launched = 0;
    // The callback runs inside the call, so a test can check launches and events right after
    // raising a level event, without stepping a frame.
    void RequestReviewFlow(std::function<void(engine::ReviewErrorCode)> done) override { done(request); }
    void LaunchReviewFlow(std::function<void(engine::ReviewErrorCode)> done) override {
        // Counted before the answer is given, so a flow that ends in an error still counts as
        // shown.
        ++launched;
        done(launch);
    }
};

// Calls done although IsInitialized stays false, so a caller has to check the state and cannot
// take the callback itself as success. App activation and events leave no line in the file.
struct FailingSocialNetwork : engine::SocialNetwork {
    bool IsInitialized() const override { return false; }
    void Init(std::function<void()> done) override { done(); }
    void ActivateApp() override {}
    void LogAppEvent(std::string_view, float, const nlohmann::json&) override {}
};

class AppTest : public ::testing::Test {
protected:
    // Reset on both sides of a test: before it, so values left by another suite cannot leak in,
    // and after it, so an app token set here does not reach the next one.
    void SetUp() override { game::GameConstants::Reset(); }
    void TearDown() override { game::GameConstants::Reset(); }

    // The game manager and the start-up component, as the scene builds them.
    void Build(bool withGameManager = true) {
        engine::Scene::BuildScope scope(s.scene);
        // Left out by the push message test, which needs an app component with no manager to ask
        // for the level.
        if (withGameManager) s.scene.CreateGameObject("GameManager").AddComponent<game::GameManager>();
        app = s.scene.CreateGameObject("App").AddComponent<game::App>();
    }
    // The level-completed event as the game raises it: the counter is saved first.
    void CompleteLevelTo(int levelNumber) {
        // The stored counter lies two below the number that the completed event reports: for level
        // 20 it is set to 18, and the event then carries 20.
        s.preferences.SetInt("level", levelNumber - 2);
        game::GameManager::Instance->LevelCompleted();
    }

    ServicesHeadless s;
    // Owned by the scene. The pointer dangles once its game object is destroyed, so nothing may
    // use it after that.
    game::App* app = nullptr;
};

TEST_F(AppTest, StartsTheServicesInOrderAndReportsThePushToken) {
    engine::LogCapture capture;
    // Set before the first frame because attribution starts in it and takes both values along. The
    // remote text SANDBOX comes out as Sandbox in the start line, so the spelling is normalised on
    // the way.
    s.remote.SetValues({{"ADJUST_ENVIRONMENT", "SANDBOX"}, {"ADJUST_LOG_LEVEL", "Verbose"}});
    game::GameConstants::AdjustAppToken = "abcdefghijkl";
    Build();
    s.analytics.Start(s.runtime->GetMainThreadQueue());
    s.driver.RunFrames(3);

    // The complete sequence is compared as channel/name pairs, so an extra event fails the test
    // just as a missing or misplaced one does.
    std::vector<std::string> order;
    for (const auto& line : s.Lines()) order.push_back(line["channel"].get<std::string>() + "/" + line["name"].get<std::string>());
    // Social network and push are asked when the component is created and answer at the start
    // of the first frame, before the components' Start (attribution); the token comes a frame later.
    EXPECT_EQ(order, (std::vector<std::string>{"social/activate_app", "attribution/start", "analytics/PUSH_TOKEN"}));
    // at() throws when the line is missing, which fails the test instead of reading past the end
    // of the vector.
    const auto start = s.Named("start").at(0);
    EXPECT_EQ(start["params"]["environment"], "Sandbox");
    EXPECT_EQ(start["params"]["log_level"], "Verbose");
    EXPECT_EQ(start["params"]["configured"], true);
    const auto token = s.Named("PUSH_TOKEN").at(0);
    // The token event belongs to no level and carries -1 in that field.
    EXPECT_EQ(token["level"], -1);
    // The file holds the placeholder and not the token. The captured log is checked for the same
    // secret further down.
    EXPECT_EQ(token["params"]["token"], engine::AnalyticsLog::REDACTED);
    EXPECT_TRUE(s.push.CollectionEnabled());

    EXPECT_TRUE(capture.Contains("Grovix Initialized"));
    EXPECT_TRUE(capture.Contains("Grovix Open Result, we can start the game or show gdpr -> False"));
    EXPECT_TRUE(capture.Contains("Received Registration Token"));
    EXPECT_FALSE(capture.Contains(s.push.Token())) << "the token is never logged";
}

TEST_F(AppTest, AFailedSocialNetworkStartIsOneLogLine) {
    FailingSocialNetwork failing;
    // Has to come before Build, since the component asks the social network while it is being
    // created.
    s.runtime->SetService<engine::SocialNetwork>(&failing);
    engine::LogCapture capture;
    Build();
    s.driver.RunFrames(2);
    // Two frames have run, so a count of one also shows that the start is not tried and logged
    // again on the second.
    EXPECT_EQ(capture.Count("Failed to initialise"), 1u);
    EXPECT_TRUE(s.Named("activate_app").empty());
}

TEST_F(AppTest, LevelEventsCarryTheLevelAndMilestonesGoToAttribution) {
    Build();
    // One frame lets the component's Start run before level events are raised.
    s.driver.RunFrames(1);
    struct Case {
        int level;
        bool milestone;
    };
    // The levels are not in ascending order; each case sets its own counter, so no case depends on
    // the one before. Levels 10, 20 and 50 count as milestones, 9 and 21 do not.
    for (const Case c : {Case{20, true}, Case{21, false}, Case{10, true}, Case{9, false}, Case{50, true}}) {
        // The file keeps growing over the cases, so a case is judged by how many lines it adds and
        // not by the total.
        const size_t before = s.Named("level_" + std::to_string(c.level)).size();
        CompleteLevelTo(c.level);
        EXPECT_EQ(s.Named("level_" + std::to_string(c.level)).size() - before, c.milestone ? 1u : 0u) << c.level;
        // The last line shows the order of the two reports: a milestone is sent to attribution
        // after the analytics event, and for other levels the analytics event is the last thing
        // written.
        EXPECT_EQ(s.Lines().back()["channel"], c.milestone ? "attribution" : "analytics");
    }
    const auto completed = s.Named("level_completed");
    // A milestone does not replace the ordinary event: all five cases wrote level_completed.
    ASSERT_EQ(completed.size(), 5u);
    EXPECT_EQ(completed[0]["level"], 20);
    EXPECT_EQ(completed[1]["level"], 21);

    // These carry 50 because the last case above completed level 50.
    game::GameManager::Instance->LevelStarted();
    game::GameManager::Instance->LevelFailed();
    EXPECT_EQ(s.Named("level_started").at(0)["level"], 50);
    EXPECT_EQ(s.Named("level_failed").at(0)["level"], 50);

    // Disabled, the component stops forwarding level events.
    app->SetEnabled(false);
    game::GameManager::Instance->LevelStarted();
    // Still the one line from before the component was disabled.
    EXPECT_EQ(s.Named("level_started").size(), 1u);
}

TEST_F(AppTest, TheReviewPromptOpensAtTheRemoteLevelWhenEnabled) {
    ScriptedReviewPrompt review;
    s.runtime->SetService<engine::ReviewPrompt>(&review);
    Build();
    s.driver.RunFrames(1);
    // launches is how often the flow must be shown, events how many lines the case must add to the
    // file.
    struct Case {
        const char* enabled;
        int level;
        engine::ReviewErrorCode request;
        int launches;
        size_t events;
    };
    // The level has to equal the remote one: with a threshold of 3, level 3 opens the prompt and
    // level 4 does not, although it is higher. A failed request ends the sequence before launch.
    const Case cases[] = {
        {"true", 3, engine::ReviewErrorCode::NoError, 1, 1},               // 3.9 truncates to 3
        {"true", 4, engine::ReviewErrorCode::NoError, 0, 0},
        {"false", 3, engine::ReviewErrorCode::NoError, 0, 0},
        {"true", 3, engine::ReviewErrorCode::ErrorRequestingFlow, 0, 0},   // logged, no event
    };
    for (const Case& c : cases) {
        // The v1.0 in the first key matches the version string the fixture installs the remote
        // utility with. Remote values are text, which is why the level can arrive as 3.9.
        s.remote.SetValues({{"enable_rate_app_v1.0", c.enabled}, {"rate_app_level_drd", "3.9"}});
        review.request = c.request;
        review.launched = 0;
        const size_t before = s.Named(game::App::RATE_POP_UP_SHOWN).size();
        // A new capture for each case, so an error logged by one case cannot satisfy the check of
        // another.
        engine::LogCapture capture;
        CompleteLevelTo(c.level);
        EXPECT_EQ(review.launched, c.launches) << c.enabled << " at " << c.level;
        EXPECT_EQ(s.Named(game::App::RATE_POP_UP_SHOWN).size() - before, c.events) << c.enabled << " at " << c.level;
        if (c.request != engine::ReviewErrorCode::NoError) {
            EXPECT_TRUE(capture.Contains("ErrorRequestingFlow"));
        }
    }
    EXPECT_EQ(s.Named(game::App::RATE_POP_UP_SHOWN).at(0)["level"], 3);
}

TEST_F(AppTest, AnOpenedPushMessageIsReportedWithTheLevelOrZero) {
    Build(/*withGameManager=*/false);
    s.driver.RunFrames(2);
    // The two fields arrive under other names: from stays from, while messageId is written as id.
    s.push.Open({.from = "league", .messageId = "42"});
    const auto tapped = s.Named("PUSH_NOTIFICATION_TAPPED");
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0]["level"], 0);
    // Compares the whole object, so an additional parameter would fail as well.
    EXPECT_EQ(tapped[0]["params"], (nlohmann::json{{"from", "league"}, {"id", "42"}}));
}

// Counts how often the runtime asks its systems to free what they can.
struct UnloadProbe : engine::RuntimeSystem {
    int unloads = 0;
    void UnloadUnusedAssets() override { ++unloads; }
};

TEST_F(AppTest, TheLowMemoryWarningUnloadsUnusedAssets) {
    auto& probe = s.runtime->AddSystem<UnloadProbe>();
    auto& ui = s.runtime->AddSystem<engine::UiSystem>(*s.runtime);
    engine::Font& font = ui.GetFont();
    // Rasterises one glyph so the font has something to drop. The generation is read afterwards,
    // so the rise seen later comes from the unloading.
    font.GetGlyph(U'A', 48.0f);
    const auto generation = font.Generation();
    Build();
    // No frame has run since Build, so the component must already be listening once it is built
    // and cannot wait for its Start.
    s.runtime->LowMemoryWarning().Invoke();
    EXPECT_EQ(probe.unloads, 1);
    EXPECT_GT(font.Generation(), generation) << "the UI font dropped its glyphs";
    EXPECT_GT(font.GetGlyph(U'A', 48.0f).advance, 0.0f) << "and rasterises them again on demand";
    s.scene.DestroyImmediate(app->GetGameObject());
    s.runtime->LowMemoryWarning().Invoke();
    EXPECT_EQ(probe.unloads, 1) << "a destroyed component no longer listens";
}

// A plain test without the fixture, so it resets the static constants itself at both ends.
TEST(GameConstants, ChineseBuildAndCredentials) {
    game::GameConstants::Reset();
    game::GameConstants::AdjustAppToken = "abcdefghijkl";
    game::GameConstants::BannerAdUnits = {"0123456789abcdef"};
    EXPECT_EQ(game::GameConstants::GetAdjustAppToken(), "abcdefghijkl");
    EXPECT_EQ(game::GameConstants::GetCredential(game::GameConstants::AdType::Banner).at(0), "0123456789abcdef");
    EXPECT_TRUE(game::GameConstants::GetCredential(game::GameConstants::AdType::Rewarded).empty());
    // 3 lies outside the enum's valid values; the lookup throws instead of returning some other
    // list.
    EXPECT_THROW(game::GameConstants::GetCredential(static_cast<game::GameConstants::AdType>(3)), std::out_of_range);
    // The flag is looked at on each call, not when values are assigned: the token set above is
    // still stored, yet the same getter now answers differently.
    game::GameConstants::IsChineseBuild = true;
    EXPECT_EQ(game::GameConstants::GetBundleIdentifier(), "com.dribblon.gamechina");
    EXPECT_EQ(game::GameConstants::GetAdjustAppToken(), "");
    game::GameConstants::Reset();
}

TEST(GameConstants, SettingsFileFillsTheKeysAndBadMembersAreNamedNotQuoted) {
    gametest::TempFolder folder;
    const auto file = folder.Path() / "service-settings.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(file) << R"({"adjustAppToken": "tok123tok123", "milestoneTokens": {"10": "m10abc", "x": "bad"},
                              "bannerAdUnits": "not-a-list-SECRET", "chineseBuild": false})";
    game::GameConstants::Reset();
    engine::LogCapture capture;
    game::GameConstants::Load(file);
    EXPECT_EQ(game::GameConstants::GetAdjustAppToken(), "tok123tok123");
    // A bad neighbour does not spoil a good entry: key 10 is kept although key x in the same
    // object is not a number.
    EXPECT_EQ(game::GameConstants::GetMilestoneToken(10), "m10abc");
    EXPECT_EQ(game::GameConstants::GetMilestoneToken(20), "");
    EXPECT_TRUE(game::GameConstants::BannerAdUnits.empty());
    // The wrong type is reported by member name in a single line, and the list stays empty.
    EXPECT_EQ(capture.Count("bannerAdUnits"), 1u);
    EXPECT_EQ(capture.Count("\"x\""), 1u);
    for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;

    // Overwrites the file with JSON cut off inside a string. A parser's message may quote the text
    // it stopped at, so the check below makes sure the value does not reach the log that way.
    std::ofstream(file) << R"({"adjustAppToken": "SECRET)";
    capture.Clear();
    game::GameConstants::Load(file);
    EXPECT_EQ(capture.Lines().size(), 1u);
    for (const auto& line : capture.Lines()) EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
    game::GameConstants::Reset();
}

} // namespace
} // namespace servicestest
