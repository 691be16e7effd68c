/*
 * Holds a compile-time table describing how each remote-configuration key is read, and hands out
 * read-only views of it. The table is indexed by the enum's numeric value, so a lookup is one
 * array access with no search, and a compile-time check keeps rows and values aligned.
 * RemoteKeyName goes through the same lookup. The keys read by literal name live in a separate
 * list with its own accessor. Nothing here changes at run time, so calls may come in any order.
 */
#include "game/economy/RemoteKey.h"

#include <array>
#include <cassert>

namespace game {
namespace {

using enum RemoteRead;
using K = RemoteKey;

// Row position is the lookup key: BOUNCE_COUNT_WITH_SOUND has value 23 and must sit at index 23.
// Rows marked NotRead carry no default and are unversioned. The three rows with defaultFromAsset
// set leave the default text empty, because the reader supplies that value.
constexpr std::array<RemoteKeyInfo, REMOTE_KEY_COUNT> KEYS = {{
    {K::LUNAR_CONSOLE_ENABLED, "LUNAR_CONSOLE_ENABLED", NotRead, false, "", false},
    {K::LUNAR_CONSOLE_IDFA_ENABLED, "LUNAR_CONSOLE_IDFA_ENABLED", Text, true, "", false},
    {K::STAMINA_UPGRADE, "STAMINA_UPGRADE", Text, true, "", false},
    {K::INCOME_UPGRADE, "INCOME_UPGRADE", Text, true, "", false},
    {K::ACCURACY_UPGRADE, "ACCURACY_UPGRADE", Text, true, "", false},
    {K::MATCH_LENGTH, "MATCH_LENGTH", Float, true, "", true},
    {K::MATCH_COUNT_TO_CHANGE_ENV, "MATCH_COUNT_TO_CHANGE_ENV", NotRead, false, "", false},
    {K::STAMINA_BONUS_EFFECT, "STAMINA_BONUS_EFFECT", NotRead, false, "", false},
    {K::ENABLE_ZONE_SYSTEM, "ENABLE_ZONE_SYSTEM", Bool, true, "false", false},
    {K::ADJUST_ENVIRONMENT, "ADJUST_ENVIRONMENT", Direct, false, "production", false},
    {K::ADJUST_LOG_LEVEL, "ADJUST_LOG_LEVEL", Direct, false, "error", false},
    {K::TEAM_DATA, "TEAM_DATA", Text, true, "", false},
    {K::TRANSFER_OFFER_RANGE, "TRANSFER_OFFER_RANGE", Float, true, "10", false},
    {K::TRANSFER_OFFER_CASH_PAIRS, "TRANSFER_OFFER_CASH_PAIRS", Text, true, "", false},
    {K::INTER_MATCH_FINISH, "INTER_MATCH_FINISH", NotRead, false, "", false},
    {K::INTER_MATCH_START, "INTER_MATCH_START", Bool, true, "true", false},
    {K::INTER_UPGRADE, "INTER_UPGRADE", Bool, true, "true", false},
    {K::INTER_INGAME_TRAINING, "INTER_INGAME_TRAINING", Bool, true, "false", false},
    {K::BANNER_LOAD_ON_OPEN, "BANNER_LOAD_ON_OPEN", Bool, true, "false", false},
    {K::BANNER_IS_ACTIVE, "BANNER_IS_ACTIVE", Bool, true, "true", false},
    {K::DYNAMIC_BAR_MULTIPLIER_SPEED, "DYNAMIC_BAR_MULTIPLIER_SPEED", NotRead, false, "", false},
    {K::DYNAMIC_BAR_ANIMATION_TYPE, "DYNAMIC_BAR_ANIMATION_TYPE", NotRead, false, "", false},
    {K::DYNAMIC_BAR_ANIMATION_CHANGE_CURVE, "DYNAMIC_BAR_ANIMATION_CHANGE_CURVE", NotRead, false, "", false},
    {K::BOUNCE_COUNT_WITH_SOUND, "BOUNCE_COUNT_WITH_SOUND", WholeFromFloat, true, "2", false},
    {K::LEVEL_LIMIT_MULTIPLIER, "LEVEL_LIMIT_MULTIPLIER", Float, true, "5", false},
    {K::INTER_INGAME_TRAINING_DURATION, "INTER_INGAME_TRAINING_DURATION", Float, true, "120", false},
    {K::INTER_MATCH_FAIL, "INTER_MATCH_FAIL", Bool, true, "true", false},
    {K::INTER_MATCH_SUCCESS, "INTER_MATCH_SUCCESS", Bool, true, "true", false},
    {K::DYNAMIC_BAR_LEAGUE_MULTIPLIER, "DYNAMIC_BAR_LEAGUE_MULTIPLIER", WholeFromFloat, true, "100", false},
    {K::TAPTIC_MIN_FRAME, "TAPTIC_MIN_FRAME", NotRead, false, "", false},
    {K::TAPTIC_TYPE_INDEX, "TAPTIC_TYPE_INDEX", NotRead, false, "", false},
    {K::TAPTIC_START_FRAME, "TAPTIC_START_FRAME", NotRead, false, "", false},
    {K::UPGRADE_REWARD_ACTIVE, "UPGRADE_REWARD_ACTIVE", Bool, false, "false", false},
    {K::COACH_SCHEDULE, "COACH_SCHEDULE", Text, true, "30,60,20,5", false},
    {K::BANNER_LOAD_ON_INIT, "BANNER_LOAD_ON_INIT", Bool, true, "true", false},
    {K::ZONE_MULTIPLIER, "ZONE_MULTIPLIER", Float, true, "1", false},
    {K::DIFFICULTY_MULTIPLIER, "DIFFICULTY_MULTIPLIER", Text, true, "1;1;1", false},
    {K::TEAM_SELECTION_WITH_2ADS, "TEAM_SELECTION_WITH_2ADS", Bool, true, "false", false},
    {K::MATCH_SUCCESS_REWARD_AMOUNTS, "MATCH_SUCCESS_REWARD_AMOUNTS", Text, true, "", false},
    {K::BUTTON_LIFETIME_AND_COOLDOWN, "BUTTON_LIFETIME_AND_COOLDOWN", Text, true, "5;10", false},
    {K::ACCURACY_AND_STAMINA_SHOOT_COUNT, "ACCURACY_AND_STAMINA_SHOOT_COUNT", Text, true, "5;8", false},
    {K::ACC_LIFE_TIME, "ACC_LIFE_TIME", Float, true, "", true},
    {K::STM_LIMFE_TIME, "STM_LIMFE_TIME", Float, true, "", true},
    {K::RATE_APP_LEVEL_DRD, "RATE_APP_LEVEL_DRD", WholeFromFloat, false, "3", false},
    {K::RATE_APP_LEVEL_IOS, "RATE_APP_LEVEL_IOS", NotRead, false, "", false},
    {K::ENABLE_RATE_APP, "ENABLE_RATE_APP", Bool, true, "false", false},
}};

// Compares enum values only, not the name strings, so a misspelled name passes. Dropping the
// TEAM_DATA row would put TRANSFER_OFFER_RANGE (12) at index 11 and fail there.
constexpr bool InValueOrder() {
    for (size_t i = 0; i < KEYS.size(); ++i)
        if (static_cast<size_t>(KEYS[i].key) != i) return false;
    return true;
}
// Stops the build on a misplaced row. A table that is too short fails too: its missing tail is
// zero-filled, so those rows hold key 0 instead of their index.
static_assert(InValueOrder(), "the key table must list every member once, in value order");

} // namespace

const RemoteKeyInfo& GetRemoteKeyInfo(RemoteKey key) {
    // A negative value becomes a huge unsigned one here, so the single upper-bound test covers
    // both ends of the range.
    auto index = static_cast<size_t>(key);
    assert(index < KEYS.size() && "RemoteKey out of range");
    // Where asserts are compiled out, an out-of-range key such as 46 yields row 0, so the array is
    // never read past its end.
    return KEYS[index < KEYS.size() ? index : 0];
}

std::string_view RemoteKeyName(RemoteKey key) { return GetRemoteKeyInfo(key).name; }

// The table has static storage, so the span stays valid for the whole run.
std::span<const RemoteKeyInfo> AllRemoteKeys() { return KEYS; }

std::span<const DirectRemoteKey> AllDirectRemoteKeys() {
    using namespace DirectRemoteKeys;
    // Static, because the returned span points into this array after the call ends. The list is
    // kept by hand: a constant added to the header appears here only when it is also listed, in
    // the header's order.
    static constexpr std::array DIRECT = {
        INTERSTITIAL_BEFORE_LEVEL_COMPLETE_UI, RESET_REWARDED_INTERSTITIAL_COUNTER, INTERSTITIAL_FREQUENCY_SECONDS,
        ENABLE_INTERSTITIALS, FIRST_INTERSTITIAL_LEVEL, ENABLE_BANNER, FIRST_BANNER_LEVEL, ENABLE_REWARDED,
        FIRST_REWARDED_LEVEL, ENABLE_ADS, SET_QUALITY_FPS,
    };
    return DIRECT;
}

} // namespace game
