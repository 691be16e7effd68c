/*
 * Drives the desktop analytics, attribution, social and push services against one shared
 * AnalyticsLog in a temporary folder, then reads the file back as JSON lines. Answers owed to the
 * caller, such as the social init callback and the push token, wait in a MainThreadQueue until the
 * test drains it. The push token is also kept through Preferences, so it outlives the service
 * object that made it. The parsers from text to attribution enums are checked on their own,
 * without a service.
 */
#include "engine/core/MainThreadQueue.h"
#include "engine/services/Analytics.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/services/Attribution.h"
#include "engine/services/PushMessaging.h"
#include "engine/services/SocialNetwork.h"
#include "engine/storage/Preferences.h"
#include "tests/support/JsonLines.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace engine::test {
namespace {

TEST(Attribution, EnvironmentAndLogLevelParseIgnoringCaseElseZero) {
    EXPECT_EQ(ParseAttributionEnvironment("production"), AttributionEnvironment::Production);
    EXPECT_EQ(ParseAttributionEnvironment("PRODUCTION"), AttributionEnvironment::Production);
    EXPECT_EQ(ParseAttributionEnvironment("Sandbox"), AttributionEnvironment::Sandbox);
    // Unknown text gives the value 0 rather than an error; below, "loud" and empty text do the
    // same for log levels.
    EXPECT_EQ(ParseAttributionEnvironment("staging"), AttributionEnvironment{0});
    const std::pair<const char*, AttributionLogLevel> levels[] = {
        {"error", AttributionLogLevel::Error},     {"VERBOSE", AttributionLogLevel::Verbose},
        {"Suppress", AttributionLogLevel::Suppress}, {"warn", AttributionLogLevel::Warn},
        {"loud", AttributionLogLevel{0}},            {"", AttributionLogLevel{0}},
    };
    for (const auto& [text, level] : levels) EXPECT_EQ(ParseAttributionLogLevel(text), level) << text;
}

// Every desktop service writes to the one file under its own channel, and no key or
// token reaches it.
TEST(DesktopServices, RecordEachChannelWithoutSecrets) {
    TempFolder folder;
    Preferences preferences(folder.Path());
    MainThreadQueue queue;
    // Lives outside the block because the file is searched for it after the services are gone.
    std::string token;
    {
        // Declared before the services that are given it, so it is destroyed after them. The block
        // ends them all before the file is read back.
        AnalyticsLog log(folder.Path() / "data");
        FileAnalytics analytics(log);
        FileAttribution attribution(log);
        FileSocialNetwork social(log, queue);
        DesktopPushMessaging push(preferences, log, queue);

        analytics.LevelCompleted(3);
        analytics.Transaction("Money", 3, -120, 380, "upgrade_cost");
        attribution.Start({.appToken = "abcdefghijkl", .environment = AttributionEnvironment::Sandbox});
        attribution.TrackEvent({.token = "q1w2e3", .name = "level_20"});
        attribution.TrackAdRevenue({.source = "mediation", .revenue = 0.0125, .currency = "USD"});
        bool initialised = false;
        // The callback asks IsInitialized itself, so a true result shows that the state is already
        // set when the callback runs.
        social.Init([&] { initialised = social.IsInitialized(); });
        EXPECT_FALSE(initialised) << "the answer comes on the main thread's next drain";
        queue.Drain();
        EXPECT_TRUE(initialised);
        social.LogAppEvent("int_ad_impression", 1.0f, {{"level", 3}});
        // Subscribed before the app is created, so the handler is in place when the drain
        // announces the token.
        push.TokenReceived.Add([&](const std::string& t) { token = t; });
        push.CreateDefaultApp();
        queue.Drain();
        // The token is passed as a parameter on purpose: the event must still be recorded, but
        // without the token's text.
        analytics.LogEvent("PUSH_TOKEN", -1, {{"token", token}});
        push.Open({.from = "news", .messageId = "m-1"});
    }
    // An empty token would be found at position 0 of whatever text, so the length is settled
    // before the search below.
    ASSERT_EQ(token.size(), 64u);
    const std::filesystem::path file = folder.Path() / "data" / AnalyticsLog::FILE_NAME;
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (const char* secret : {"abcdefghijkl", "q1w2e3", token.c_str()})
        EXPECT_EQ(text.find(secret), std::string::npos) << "the file holds " << secret;

    const auto lines = ReadJsonLines(file);
    std::vector<std::pair<std::string, std::string>> seen;
    // The comparison keeps file order, so lines must land in the order of the calls. Neither
    // social.Init nor CreateDefaultApp leaves a line.
    for (const auto& line : lines) seen.emplace_back(line["channel"], line["name"]);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"analytics", "level_completed"}, {"analytics", "transaction"}, {"attribution", "start"},
        {"attribution", "level_20"},      {"attribution", "ad_revenue"}, {"social", "int_ad_impression"},
        {"analytics", "PUSH_TOKEN"},      {"push", "message_opened"},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(lines[0]["level"], 3);
    // Whole objects are compared, so an extra parameter fails too: the 3 passed to Transaction
    // must not appear in "params".
    EXPECT_EQ(lines[1]["params"], (nlohmann::json{{"type", "Money"}, {"amount", -120}, {"final_amount", 380},
                                                  {"source", "upgrade_cost"}}));
    EXPECT_EQ(lines[2]["params"]["environment"], "Sandbox");
    EXPECT_EQ(lines[5]["params"]["value"], 1.0);
    EXPECT_EQ(lines[7]["params"], (nlohmann::json{{"from", "news"}, {"id", "m-1"}}));
}

TEST(DesktopPushMessaging, TheTokenIsMadeOncePerInstall) {
    TempFolder folder;
    MainThreadQueue queue;
    std::string first;
    {
        // The block closes this store before the folder is opened again, so the second token can
        // match only if it was saved.
        Preferences preferences(folder.Path());
        AnalyticsLog log(folder.Path());
        first = DesktopPushMessaging(preferences, log, queue).Token();
    }
    Preferences preferences(folder.Path());
    AnalyticsLog log(folder.Path());
    EXPECT_EQ(DesktopPushMessaging(preferences, log, queue).Token(), first);
    preferences.DeleteAll();
    EXPECT_NE(DesktopPushMessaging(preferences, log, queue).Token(), first);
}

} // namespace
} // namespace engine::test
