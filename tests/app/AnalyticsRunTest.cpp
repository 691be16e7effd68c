// Ten simulated minutes of training played by the bot, read back from the analytics file the
// game wrote: every event the run reaches is there with its parameters, and no secret is.
#include "tests/support/JsonLines.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<std::string> Keys(const nlohmann::json& params) {
    std::set<std::string> keys;
    for (const auto& [key, value] : params.items()) keys.insert(key);
    return keys;
}

TEST(AnalyticsRun, AutoplayRecordsEveryEventItReachesWithItsParameters) {
    engine::test::TempFolder folder;
    // The bot watches a booster video every half minute or so; by default each one would
    // restart the interstitials' spacing, and none would come.
    const auto remote = folder.Path() / "remote.json";
    std::ofstream(remote) << R"({"reset_rewarded_interstitial_counter": "true"})";
    const std::string command = std::string(DRIBBLON_GAME_EXE) + " --headless --autoplay --frames 36000 --seed 11" +
                                " --remote-config " + remote.string() + " --data-dir " + folder.Path().string() +
                                " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const auto file = folder.Path() / "analytics.jsonl";
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto lines = engine::test::ReadJsonLines(file);
    std::map<std::string, std::vector<nlohmann::json>> byName;
    for (const auto& line : lines) {
        ASSERT_TRUE(line.is_object());
        EXPECT_TRUE(line.contains("time") && line.contains("level") && line["params"].is_object()) << line;
        byName[line["channel"].get<std::string>() + "/" + line["name"].get<std::string>()].push_back(line);
    }

    // What ten minutes of training always reach. (A shot taken exhausted is not among them: the
    // bot rests between shots, and once it has bought stamina it recovers faster than it tires.)
    for (const char* name : {"social/activate_app", "attribution/start", "analytics/PUSH_TOKEN",
                             "analytics/level_started", "analytics/level_completed", "analytics/transaction",
                             "analytics/upgrade_button_pressed", "analytics/int_ad_impression",
                             "social/int_ad_impression", "analytics/ad_impression", "attribution/ad_revenue"})
        EXPECT_FALSE(byName[name].empty()) << name << " is missing";

    // Level numbers climb one by one with the completed levels.
    const auto& completed = byName["analytics/level_completed"];
    for (size_t i = 0; i < completed.size(); ++i) EXPECT_EQ(completed[i]["level"], static_cast<int>(i) + 2);
    // Baskets and won matches pay in, the bot's upgrades pay out; the plain match reward is
    // also reported as earned.
    for (const auto& t : byName["analytics/transaction"]) {
        const std::string source = t["params"]["source"];
        const bool spend = source == "upgrade_cost";
        EXPECT_TRUE(spend || source == "single_basket" || source == "match_end_get_button" ||
                    source == "match_end_dynamic_rewarded")
            << t;
        EXPECT_TRUE(t["params"]["type"] == "Money" || (t["params"]["type"] == "Earn" && source == "match_end_get_button")) << t;
        EXPECT_EQ(t["params"]["amount"].get<int>() > 0, !spend) << t;
    }

    // Each of the game's own events that did occur carries exactly its parameters.
    const std::map<std::string, std::set<std::string>> params = {
        {"analytics/upgrade_button_pressed", {"upgrade_category", "upgrade_level", "remaining_money"}},
        {"analytics/shoot_on_exhausted", {}},
        {"analytics/match_button_pressed", {"opponent_accuracy", "opponent_stamina", "user_stamina", "user_accuracy"}},
        {"analytics/match_fail", {"user_fg", "user_pts", "opponent_fg", "opponent_pts"}},
        {"analytics/match_success", {"user_fg", "user_pts", "opponent_fg", "opponent_pts"}},
        {"analytics/matchTime_button_pressed", {}},
        {"analytics/transaction", {"type", "amount", "final_amount", "source"}},
        {"analytics/PUSH_TOKEN", {"token"}},
        {"analytics/int_ad_impression", {}},
        {"analytics/ad_impression", {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}},
        {"analytics/custom_ad_impression", {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}},
    };
    for (const auto& [name, expected] : params)
        for (const auto& line : byName[name]) EXPECT_EQ(Keys(line["params"]), expected) << name;

    // Each interstitial and each rewarded video shown is one impression, and each impression one
    // revenue report.
    EXPECT_EQ(byName["analytics/ad_impression"].size(),
              byName["analytics/int_ad_impression"].size() + byName["analytics/rw_ad_impression"].size());
    EXPECT_EQ(byName["attribution/ad_revenue"].size(), byName["analytics/ad_impression"].size());
    for (const auto& line : byName["analytics/ad_impression"])
        EXPECT_TRUE(line["params"]["ad_format"] == "Fullscreen" || line["params"]["ad_format"] == "Rewarded Video") << line;

    // The per-install push token is the only secret the run handles; it never reaches the file.
    EXPECT_EQ(byName["analytics/PUSH_TOKEN"].at(0)["params"]["token"], "[redacted]");
    EXPECT_FALSE(std::regex_search(text, std::regex("[0-9a-f]{64}"))) << "a token-like value is in the file";
}

// The game itself killed mid-run, again and again on one data folder: each start finds a
// file of whole JSON lines (a torn tail is cut), and the events keep adding up.
TEST(AnalyticsRun, KillingTheGameNeverLeavesABrokenLine) {
    engine::test::TempFolder folder;
    const std::string data = folder.Path().string();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> waitMillis(0, 300);
    size_t before = 0;
    for (int run = 0; run < 10; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
            execl(DRIBBLON_GAME_EXE, DRIBBLON_GAME_EXE, "--headless", "--autoplay", "--frames", "10000000", "--data-dir",
                  data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Killed at a random moment once this run is writing: how soon that is depends on the
        // build and the machine's load, not on a fixed delay.
        for (int poll = 0; poll < 6000 && engine::test::ReadJsonLines(folder.Path() / "analytics.jsonl").size() < before + 3;
             ++poll)
            usleep(10 * 1000);
        usleep(static_cast<useconds_t>(waitMillis(random)) * 1000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << " ended before the kill";

        // Only the last line may be torn (the next start cuts it); every other one is whole.
        const auto lines = engine::test::ReadJsonLines(folder.Path() / "analytics.jsonl");
        size_t whole = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].is_object()) {
                ++whole;
                continue;
            }
            ASSERT_EQ(i + 1, lines.size()) << "run " << run << ": line " << i + 1 << " is broken";
        }
        EXPECT_GE(whole, before) << "run " << run;
        before = whole;
    }
    EXPECT_GT(before, 10u) << "the runs wrote events";
}

} // namespace
