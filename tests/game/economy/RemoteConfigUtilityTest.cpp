/*
 * Checks how a key, an application version and a platform become the name of one stored entry, and
 * how typed reads parse the text under it. The reading tests fill an engine::RemoteConfig and give
 * it to a utility that keeps looking at that config, so later values count too. A LogCapture
 * opened before the reads shows whether falling back to the default was silent or logged. One test
 * replaces the shared instance and must leave it on a config that outlives the test.
 */
#include "game/economy/RemoteConfigUtility.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// One row of the resolution table. The expected name need not be stored: when nothing fits, it is
// the plain name for the running version.
struct ResolutionCase {
    const char* name;
    RemotePlatform platform;
    const char* version;
    std::vector<std::string> keys;
    RemoteKey key;
    // True asks for a name with a version part, such as match_length_v1.0; false asks for the bare
    // name, with at most a platform suffix.
    bool versioned;
    std::string expected;
};

// A versioned read takes the greatest stored name, in text order, that belongs to the key, does
// not lie past the running version and does not carry the other platform's suffix. With version
// 1.5 and entries 1.0, 1.4 and 1.6 that is v1.4. In text order v1.9 sorts after v1.10, so version
// 1.10 cannot use it and gets zone_multiplier_v1.10 back.
TEST(RemoteConfigUtility, KeyResolution) {
    constexpr auto A = RemotePlatform::Android;
    constexpr auto I = RemotePlatform::IPhonePlayer;
    const ResolutionCase cases[] = {
        {"earlier version serves a later one", A, "1.3", {"inter_upgrade_v1.2"}, RemoteKey::INTER_UPGRADE, true,
         "inter_upgrade_v1.2"},
        {"platform key sorts between versions", A, "1.1", {"coach_schedule_v1.0", "coach_schedule_v1.0_os_android"},
         RemoteKey::COACH_SCHEDULE, true, "coach_schedule_v1.0_os_android"},
        {"other platform filtered out", I, "1.1", {"coach_schedule_v1.0", "coach_schedule_v1.0_os_android"},
         RemoteKey::COACH_SCHEDULE, true, "coach_schedule_v1.0"},
        {"plain key never serves a versioned read", A, "1.3", {"inter_upgrade"}, RemoteKey::INTER_UPGRADE, true,
         "inter_upgrade_v1.3"},
        {"text order, not numeric", A, "1.10", {"zone_multiplier_v1.9"}, RemoteKey::ZONE_MULTIPLIER, true,
         "zone_multiplier_v1.10"},
        {"unversioned ignores the other platform", A, "1.0", {"upgrade_reward_active_os_ios"},
         RemoteKey::UPGRADE_REWARD_ACTIVE, false, "upgrade_reward_active"},
        {"unversioned takes this platform", A, "1.0", {"upgrade_reward_active", "upgrade_reward_active_os_android"},
         RemoteKey::UPGRADE_REWARD_ACTIVE, false, "upgrade_reward_active_os_android"},
        {"unversioned on iPhone", I, "1.0", {"upgrade_reward_active_os_ios"}, RemoteKey::UPGRADE_REWARD_ACTIVE, false,
         "upgrade_reward_active_os_ios"},
        {"exact version with platform first", A, "2.0",
         {"match_length_v2.0", "match_length_v2.0_os_android", "match_length_v1.0"}, RemoteKey::MATCH_LENGTH, true,
         "match_length_v2.0_os_android"},
        {"exact version next", I, "2.0", {"match_length_v2.0", "match_length_v2.0_os_android", "match_length_v1.0"},
         RemoteKey::MATCH_LENGTH, true, "match_length_v2.0"},
        {"newest earlier version", A, "1.5", {"match_length_v1.0", "match_length_v1.4", "match_length_v1.6"},
         RemoteKey::MATCH_LENGTH, true, "match_length_v1.4"},
        {"only later versions: none serves", A, "1.0", {"match_length_v1.1", "match_length_v2.0"},
         RemoteKey::MATCH_LENGTH, true, "match_length_v1.0"},
        {"only the other platform's versions", A, "1.1", {"coach_schedule_v1.0_os_ios"}, RemoteKey::COACH_SCHEDULE,
         true, "coach_schedule_v1.1"},
        {"unversioned with nothing stored", A, "1.0", {}, RemoteKey::BANNER_IS_ACTIVE, false, "banner_is_active"},
        {"names keep their spelling", A, "1.0", {}, RemoteKey::STM_LIMFE_TIME, false, "stm_limfe_time"},
        {"digits in names", A, "1.0", {"team_selection_with_2ads_v0.9"}, RemoteKey::TEAM_SELECTION_WITH_2ADS, true,
         "team_selection_with_2ads_v0.9"},
        {"another key's versions do not count", A, "1.3", {"inter_match_start_v1.0"}, RemoteKey::INTER_MATCH_FAIL,
         true, "inter_match_fail_v1.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RemoteConfig config;
        for (const auto& key : c.keys) config.SetValue(key, "1");
        RemoteConfigUtility utility(config, c.version, c.platform);
        EXPECT_EQ(utility.GetGrovixKey(c.key, c.versioned), c.expected);
    }
}

// The type of the default picks the parsing: a float, a bool or text. Each stored value differs
// from the default passed with it, so a read that merely returned its default would fail.
TEST(RemoteConfigUtility, TypedReadsUseTheResolvedKeyAndSeeLaterValues) {
    engine::RemoteConfig config;
    config.SetValues({{"match_length_v1.0", "95.5"}, {"inter_upgrade_v0.9", "false"},
                              {"coach_schedule_v1.0_os_android", "10,20;30"}});
    RemoteConfigUtility utility(config, "1.0", RemotePlatform::Android);
    LogCapture log;
    EXPECT_EQ(utility.GetRemoteWithKey(RemoteKey::MATCH_LENGTH, 90.0f, true), 95.5f);
    EXPECT_EQ(utility.GetRemoteWithKey(RemoteKey::INTER_UPGRADE, true, true), false);
    EXPECT_EQ(utility.GetRemoteWithKey(RemoteKey::COACH_SCHEDULE, "30,60,20,5", true), "10,20;30");
    // Absent keys give the default without a line.
    EXPECT_EQ(utility.GetRemoteWithKey(RemoteKey::ZONE_MULTIPLIER, 1.0f, true), 1.0f);
    EXPECT_EQ(utility.GetRemoteWithKey(RemoteKey::BANNER_IS_ACTIVE, true, true), true);
    EXPECT_EQ(utility.GetRemoteWithKey(RemoteKey::DIFFICULTY_MULTIPLIER, "1;1;1", true), "1;1;1");
    // The message calls front() on the captured lines, which is valid because gtest evaluates it
    // only when the check fails, and then there is at least one line.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;

    // Nothing is cached: a value that arrives later is what the next read sees.
    config.SetValue("zone_multiplier_v1.0", "1.25");
    EXPECT_EQ(utility.GetRemoteWithKey(RemoteKey::ZONE_MULTIPLIER, 1.0f, true), 1.25f);
    config.SetValue("match_length_v1.0_os_android", "60");
    EXPECT_EQ(utility.GetRemoteWithKey(RemoteKey::MATCH_LENGTH, 90.0f, true), 60.0f);
}

// A stored value that does not parse as the requested type gives the caller's default and exactly
// one error line, which names the resolved key and prints the default. An absent key, by contrast,
// stays silent.
TEST(RemoteConfigUtility, MalformedValuesGiveTheDefaultAndOneErrorLine) {
    struct Case {
        const char* stored;
        std::function<void(RemoteConfigUtility&)> read;
        std::string line;
    };
    // A number must not be read in part: "1,5" is refused, not taken as 1. Empty text and NaN are
    // refused as well, and "yes" is no bool. The defaults vary to show how they are printed: 90
    // without decimals, 0.5 as it is, bools as words.
    const Case cases[] = {
        {"ninety", [](RemoteConfigUtility& u) { EXPECT_EQ(u.GetRemoteWithKey(RemoteKey::MATCH_LENGTH, 90.0f, true), 90.0f); },
         "[REMOTE_CONFIG_UTIL] Parsing remote key match_length_v1.0 failed using default value 90."},
        {"", [](RemoteConfigUtility& u) { EXPECT_EQ(u.GetRemoteWithKey(RemoteKey::MATCH_LENGTH, 0.5f, true), 0.5f); },
         "[REMOTE_CONFIG_UTIL] Parsing remote key match_length_v1.0 failed using default value 0.5."},
        {"1,5", [](RemoteConfigUtility& u) { EXPECT_EQ(u.GetRemoteWithKey(RemoteKey::MATCH_LENGTH, 120.0f, true), 120.0f); },
         "[REMOTE_CONFIG_UTIL] Parsing remote key match_length_v1.0 failed using default value 120."},
        {"NaN", [](RemoteConfigUtility& u) { EXPECT_EQ(u.GetRemoteWithKey(RemoteKey::MATCH_LENGTH, 90.0f, true), 90.0f); },
         "[REMOTE_CONFIG_UTIL] Parsing remote key match_length_v1.0 failed using default value 90."},
        {"maybe", [](RemoteConfigUtility& u) { EXPECT_EQ(u.GetRemoteWithKey(RemoteKey::MATCH_LENGTH, true, true), true); },
         "[REMOTE_CONFIG_UTIL] Parsing remote key match_length_v1.0 failed using default value true."},
        {"yes", [](RemoteConfigUtility& u) { EXPECT_EQ(u.GetRemoteWithKey(RemoteKey::MATCH_LENGTH, false, true), false); },
         "[REMOTE_CONFIG_UTIL] Parsing remote key match_length_v1.0 failed using default value false."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::RemoteConfig config;
        config.SetValues({{"match_length_v1.0", c.stored}});
        RemoteConfigUtility utility(config, "1.0", RemotePlatform::Android);
        LogCapture log;
        c.read(utility);
        // ASSERT and not EXPECT, since the next checks index the first line and would run past the
        // end of an empty list.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text, c.line);
    }
}

struct Pair {
    int first = 0;
    int second = 0;
};

// Fills a Pair from a JSON object. When "first" holds text, the test expects the -1 of the
// caller's default, not the 0 that a fresh Pair starts with.
void Read(const engine::JsonNode& node, Pair& pair) {
    engine::Field(node, "first", pair.first);
    engine::Field(node, "second", pair.second);
}

// A JSON read has three outcomes: the parsed value, no value at all, or the default. Absent, blank
// and null entries give no value and no log line; text that is malformed or has the wrong shape
// gives the default and one error line.
TEST(RemoteConfigUtility, JsonReads) {
    struct Case {
        const char* stored; // nullptr: key absent
        std::optional<int> first; // nullopt: nothing returned
        bool errorLine;
    };
    const Case cases[] = {
        {R"({"first": 3, "second": 4})", 3, false},
        {nullptr, std::nullopt, false},
        {"", std::nullopt, false},
        {"  ", std::nullopt, false},
        {"null", std::nullopt, false},
        {R"({"first": 3)", -1, true},          // malformed: the default
        {R"({"first": "x", "second": 4})", -1, true}, // not a Pair: the default
        {"[1, 2]", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        engine::RemoteConfig config;
        if (c.stored) config.SetValue("team_data_v1.0", c.stored);
        RemoteConfigUtility utility(config, "1.0", RemotePlatform::Android);
        LogCapture log;
        // No stored row contains -1, so getting it back proves that the default was used.
        std::optional<Pair> pair = utility.GetRemoteJsonWithKey(RemoteKey::TEAM_DATA, Pair{-1, -1}, true);
        EXPECT_EQ(pair.has_value(), c.first.has_value());
        if (pair && c.first) {
            EXPECT_EQ(pair->first, *c.first);
        }
        ASSERT_EQ(log.Lines().size(), c.errorLine ? 1u : 0u);
        if (c.errorLine) {
            EXPECT_TRUE(log.Lines()[0].text.starts_with(
                "[REMOTE_CONFIG_UTIL] Parsing remote key team_data_v1.0 failed using default value "))
                << log.Lines()[0].text;
        }
    }
}

// Install decides which config, version and platform GetInstance works with. The stored v3.1 entry
// matches the installed version exactly, and its true differs from the default false.
TEST(RemoteConfigUtility, InstalledInstanceReadsTheServiceAccessor) {
    engine::RemoteConfig config;
    config.SetValues({{"enable_rate_app_v3.1", "true"}});
    config.SetUserTag("group-b");
    RemoteConfigUtility::Install(config, "3.1", RemotePlatform::Android);
    auto& utility = RemoteConfigUtility::GetInstance();
    EXPECT_EQ(&utility, &RemoteConfigUtility::GetInstance());
    EXPECT_EQ(utility.GetApplicationVersion(), "3.1");
    EXPECT_EQ(utility.GetTag(), "group-b");
    EXPECT_TRUE(utility.GetRemoteWithKey(RemoteKey::ENABLE_RATE_APP, false, true));
    EXPECT_EQ(CurrentRemotePlatform(), RemotePlatform::Android); // the desktop resolves as Android
    static engine::RemoteConfig none; // outlives the instance, unlike the local config above
    RemoteConfigUtility::Install(none);
}

// The table must list the keys in enum order with no gap or duplicate, so that a key's numeric
// value is also its index. A new key therefore needs its row at the matching position and a higher
// count here.
TEST(RemoteConfigUtility, KeyTableCoversEveryMemberInOrder) {
    auto keys = AllRemoteKeys();
    ASSERT_EQ(keys.size(), 46u);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(keys[i].key), i);
        EXPECT_EQ(RemoteKeyName(keys[i].key), keys[i].name);
        // Every read key has a default the reader can use (its own or an asset's).
        if (keys[i].read == RemoteRead::Float || keys[i].read == RemoteRead::WholeFromFloat) {
            EXPECT_TRUE(keys[i].defaultFromAsset || !keys[i].defaultValue.empty()) << keys[i].name;
        }
    }
    EXPECT_EQ(RemoteKeyName(RemoteKey::ENABLE_RATE_APP), "ENABLE_RATE_APP");
    EXPECT_EQ(GetRemoteKeyInfo(RemoteKey::COACH_SCHEDULE).defaultValue, "30,60,20,5");
    EXPECT_FALSE(GetRemoteKeyInfo(RemoteKey::UPGRADE_REWARD_ACTIVE).versioned);
    EXPECT_FALSE(GetRemoteKeyInfo(RemoteKey::RATE_APP_LEVEL_DRD).versioned);
}

// The fraction is cut off towards zero, so -2.9 gives -2 and not -3. Converting a float beyond the
// range of int is undefined in C++, so 1e20 has to end at the largest int and -1e20 at the
// smallest.
TEST(RemoteConfigUtility, WholeNumbersDropTheFractionSafely) {
    EXPECT_EQ(RemoteConfigUtility::ToWholeNumber(2.9f), 2);
    EXPECT_EQ(RemoteConfigUtility::ToWholeNumber(-2.9f), -2);
    EXPECT_EQ(RemoteConfigUtility::ToWholeNumber(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(RemoteConfigUtility::ToWholeNumber(-1e20f), std::numeric_limits<int>::min());
}

} // namespace
} // namespace game
