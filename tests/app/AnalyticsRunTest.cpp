// Ten simulated minutes of training played by the bot, read back from the analytics file the
// game wrote: every event the run reaches is there with its parameters, and no secret is.
#include "tests/support/JsonLines.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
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
    const std::string command = std::string(DRIBBLON_GAME_EXE) + " --headless --autoplay --frames 36000 --seed 11" +
                                " --data-dir " + folder.Path().string() + " >/dev/null 2>&1";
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

    // What ten minutes of training always reach.
    for (const char* name : {"social/activate_app", "attribution/start", "analytics/PUSH_TOKEN",
                             "analytics/level_started", "analytics/level_completed", "analytics/transaction",
                             "analytics/shoot_on_exhausted"})
        EXPECT_FALSE(byName[name].empty()) << name << " is missing";

    // Level numbers climb one by one with the completed levels.
    const auto& completed = byName["analytics/level_completed"];
    for (size_t i = 0; i < completed.size(); ++i) EXPECT_EQ(completed[i]["level"], static_cast<int>(i) + 2);
    for (const auto& t : byName["analytics/transaction"]) {
        EXPECT_EQ(t["params"]["type"], "Money");
        EXPECT_EQ(t["params"]["source"], "single_basket");
        EXPECT_GT(t["params"]["amount"].get<int>(), 0);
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
    };
    for (const auto& [name, expected] : params)
        for (const auto& line : byName[name]) EXPECT_EQ(Keys(line["params"]), expected) << name;

    // The per-install push token is the only secret the run handles; it never reaches the file.
    EXPECT_EQ(byName["analytics/PUSH_TOKEN"].at(0)["params"]["token"], "[redacted]");
    EXPECT_FALSE(std::regex_search(text, std::regex("[0-9a-f]{64}"))) << "a token-like value is in the file";
}

} // namespace
