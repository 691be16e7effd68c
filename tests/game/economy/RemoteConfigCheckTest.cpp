/*
 * Feeds remote values to ReportUnusableRemoteValues and checks which keys draw a warning. Each
 * test fills a RemoteConfig, starts a LogCapture and then runs the report, so that the captured
 * lines are the report's own. The return value is held against the number of keys expected to be
 * refused. The cases run from single pairs through a mixed file to the example in the README.
 */
#include "game/economy/RemoteConfigCheck.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace game {
namespace {

// Regression: {"COACH_SCHEDULE": "1,1,1,1"} did nothing and said nothing.
TEST(RemoteConfigCheck, OneLinePerUnknownKeyAndRefusedValue) {
    // The expected line is matched as a part of the logged text, so a row may give only the
    // telling fragment of the message.
    struct Case {
        const char* key;
        const char* value;
        const char* line; // nullptr: accepted silently
    };
    // Some keys carry a version suffix and some must not: coach_schedule is unknown without one,
    // upgrade_reward_active is unknown with one. Case matters too, and where a near miss is
    // recognised the warning names the spelling this build reads. A known key can still be refused
    // for its value, as "2.5" is where a whole number is needed.
    const Case cases[] = {
        {"coach_schedule_v1.0.0", "1,1,1,1", nullptr},
        {"coach_schedule_v0.9_os_android", "1,1,1,1", nullptr}, // an older version's key serves this one
        {"coach_schedule_v2.0_os_ios", "1,1,1,1", nullptr},     // another build's key is fine
        {"COACH_SCHEDULE", "1,1,1,1", "unknown key 'COACH_SCHEDULE' ignored (this build reads 'coach_schedule_v1.0.0')"},
        {"coach_schedule", "1,1,1,1", "unknown key 'coach_schedule' ignored (this build reads 'coach_schedule_v1.0.0')"},
        {"upgrade_reward_active", "true", nullptr},
        {"upgrade_reward_active_v1.0.0", "true", "(this build reads 'upgrade_reward_active')"},
        {"ADJUST_ENVIRONMENT", "sandbox", nullptr},
        {"adjust_environment", "sandbox", "(this build reads 'ADJUST_ENVIRONMENT')"},
        {"enable_ads", "false", nullptr},
        {"ENABLE_ADS", "false", "(this build reads 'enable_ads')"},
        {"no_such_thing", "1", "unknown key 'no_such_thing' ignored"},
        {"match_length_v1.0.0", "90", nullptr},
        {"match_length_v1.0.0", "ninety", "'match_length_v1.0.0' = \"ninety\" is not a number; its reader uses the default"},
        {"enable_zone_system_v1.0.0", "maybe", "is not true or false"},
        {"interstitial_frequency_seconds", "2.5", "is not a whole number"},
        {"team_data_v1.0.0", "[not checked: text]", nullptr},
        {"stamina_bonus_effect", "3", "'stamina_bonus_effect' is read by no part of this build; ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + std::string(" = ") + c.value);
        engine::RemoteConfig config;
        config.SetValue(c.key, c.value);
        engine::LogCapture log;
        const int lines = ReportUnusableRemoteValues(config, "1.0.0");
        EXPECT_EQ(lines, c.line ? 1 : 0);
        // Checked with ASSERT, because the lines below index the first entry and must not run on
        // an empty list.
        ASSERT_EQ(log.Lines().size(), c.line ? 1u : 0u) << log.Lines().front().text;
        if (c.line) {
            EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
            EXPECT_TRUE(log.Contains(c.line)) << log.Lines()[0].text;
        }
    }
}

TEST(RemoteConfigCheck, EveryBadKeyOfAFileHasItsOwnLine) {
    engine::RemoteConfig config;
    ASSERT_TRUE(config.LoadText(R"({"COACH_SCHEDULE": "1,1,1,1", "zone_multiplier_v1.0.0": "x", "typo": 1,
                                   "bounce_count_with_sound_v1.0.0": 3})",
                                "test"));
    engine::LogCapture log;
    // Four keys go in and three are reported: one unknown for its spelling, one whose value is not
    // a number, and one unknown altogether. The fourth is valid and must not add to the count.
    EXPECT_EQ(ReportUnusableRemoteValues(config, "1.0.0"), 3);
    EXPECT_EQ(log.Count("COACH_SCHEDULE"), 1u);
    EXPECT_EQ(log.Count("zone_multiplier_v1.0.0"), 1u);
    EXPECT_EQ(log.Count("typo"), 1u);
}

// The example in the README is what a person copies: it must be a file this build reads whole.
TEST(RemoteConfigCheck, ReadmeExampleHasNoUnknownKeyOrRefusedValue) {
    std::ifstream in(std::string(DRIBBLON_SOURCE_DIR) + "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    const std::string text = readme.str();
    // The heading is looked up first and the fence searched from there, so an earlier JSON block
    // is not picked up. If the heading is missing, the search starts past the end and fails too,
    // which the next line catches.
    const auto start = text.find("```json\n", text.find("## Remote configuration"));
    ASSERT_NE(start, std::string::npos) << "no example file in the README";
    const auto end = text.find("```", start + 8);
    engine::RemoteConfig config;
    // The opening fence with its newline is 8 characters long. With start at 100 and end at 150,
    // the JSON begins at 108 and is 42 characters long.
    ASSERT_TRUE(config.LoadText(text.substr(start + 8, end - start - 8), "README.md"));
    // An example without keys would pass the final check trivially, so a minimum number is
    // required.
    EXPECT_GE(config.GetKeys().size(), 5u);
    engine::LogCapture log;
    EXPECT_EQ(ReportUnusableRemoteValues(config, DRIBBLON_VERSION), 0) << log.Lines().front().text;
}

} // namespace
} // namespace game
