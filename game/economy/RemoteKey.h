#pragma once
// The remote-configuration keys. The service key is derived from the member's name
// (see RemoteConfigUtility::GetGrovixKey), so names and values are an external format:
// spelled exactly as the live configuration holds them, STM_LIMFE_TIME included.
#include <cstdint>
#include <span>
#include <string_view>

namespace game {

enum class RemoteKey : int32_t {
    LUNAR_CONSOLE_ENABLED = 0,
    LUNAR_CONSOLE_IDFA_ENABLED = 1,
    STAMINA_UPGRADE = 2,
    INCOME_UPGRADE = 3,
    ACCURACY_UPGRADE = 4,
    MATCH_LENGTH = 5,
    MATCH_COUNT_TO_CHANGE_ENV = 6,
    STAMINA_BONUS_EFFECT = 7,
    ENABLE_ZONE_SYSTEM = 8,
    ADJUST_ENVIRONMENT = 9,
    ADJUST_LOG_LEVEL = 10,
    TEAM_DATA = 11,
    TRANSFER_OFFER_RANGE = 12,
    TRANSFER_OFFER_CASH_PAIRS = 13,
    INTER_MATCH_FINISH = 14,
    INTER_MATCH_START = 15,
    INTER_UPGRADE = 16,
    INTER_INGAME_TRAINING = 17,
    BANNER_LOAD_ON_OPEN = 18,
    BANNER_IS_ACTIVE = 19,
    DYNAMIC_BAR_MULTIPLIER_SPEED = 20,
    DYNAMIC_BAR_ANIMATION_TYPE = 21,
    DYNAMIC_BAR_ANIMATION_CHANGE_CURVE = 22,
    BOUNCE_COUNT_WITH_SOUND = 23,
    LEVEL_LIMIT_MULTIPLIER = 24,
    INTER_INGAME_TRAINING_DURATION = 25,
    INTER_MATCH_FAIL = 26,
    INTER_MATCH_SUCCESS = 27,
    DYNAMIC_BAR_LEAGUE_MULTIPLIER = 28,
    TAPTIC_MIN_FRAME = 29,
    TAPTIC_TYPE_INDEX = 30,
    TAPTIC_START_FRAME = 31,
    UPGRADE_REWARD_ACTIVE = 32,
    COACH_SCHEDULE = 33,
    BANNER_LOAD_ON_INIT = 34,
    ZONE_MULTIPLIER = 35,
    DIFFICULTY_MULTIPLIER = 36,
    TEAM_SELECTION_WITH_2ADS = 37,
    MATCH_SUCCESS_REWARD_AMOUNTS = 38,
    BUTTON_LIFETIME_AND_COOLDOWN = 39,
    ACCURACY_AND_STAMINA_SHOOT_COUNT = 40,
    ACC_LIFE_TIME = 41,
    STM_LIMFE_TIME = 42,
    RATE_APP_LEVEL_DRD = 43,
    RATE_APP_LEVEL_IOS = 44,
    ENABLE_RATE_APP = 45,
};

inline constexpr int REMOTE_KEY_COUNT = 46;

// How a key's readers ask for it.
enum class RemoteRead : int32_t {
    NotRead = 0,        // defined, read by no component
    Text = 1,
    Float = 2,
    WholeFromFloat = 3, // a float read whose fraction the reader drops
    Bool = 4,
    Direct = 5,         // read as text under the member's name exactly (upper case, no suffix)
    WholeNumber = 6,    // the service's 32-bit integer read (direct keys only)
};

struct RemoteKeyInfo {
    RemoteKey key;
    std::string_view name;          // the member's name
    RemoteRead read;
    bool versioned;
    std::string_view defaultValue;  // the readers' default as text; empty for text keys defaulting to ""
    bool defaultFromAsset;          // the reader passes an editor or data-asset value instead
};

const RemoteKeyInfo& GetRemoteKeyInfo(RemoteKey key);
std::string_view RemoteKeyName(RemoteKey key);
std::span<const RemoteKeyInfo> AllRemoteKeys();

// Keys some components read from the service by literal name: no lower-casing, no suffix,
// never versioned.
struct DirectRemoteKey {
    std::string_view key;
    RemoteRead read; // Text, Bool or WholeNumber
    std::string_view defaultValue;
};

namespace DirectRemoteKeys {
inline constexpr DirectRemoteKey INTERSTITIAL_BEFORE_LEVEL_COMPLETE_UI{"interstitial_before_level_complete_ui",
                                                                       RemoteRead::Text, "true"};
inline constexpr DirectRemoteKey RESET_REWARDED_INTERSTITIAL_COUNTER{"reset_rewarded_interstitial_counter",
                                                                     RemoteRead::Text, "false"};
inline constexpr DirectRemoteKey INTERSTITIAL_FREQUENCY_SECONDS{"interstitial_frequency_seconds",
                                                                RemoteRead::WholeNumber, "30"};
inline constexpr DirectRemoteKey ENABLE_INTERSTITIALS{"enable_interstitials", RemoteRead::Bool, "true"};
inline constexpr DirectRemoteKey FIRST_INTERSTITIAL_LEVEL{"first_interstitial_level", RemoteRead::WholeNumber, "0"};
inline constexpr DirectRemoteKey ENABLE_BANNER{"enable_banner", RemoteRead::Bool, "false"};
inline constexpr DirectRemoteKey FIRST_BANNER_LEVEL{"first_banner_level", RemoteRead::WholeNumber, "0"};
inline constexpr DirectRemoteKey ENABLE_REWARDED{"enable_rewarded", RemoteRead::Bool, "true"};
inline constexpr DirectRemoteKey FIRST_REWARDED_LEVEL{"first_rewarded_level", RemoteRead::WholeNumber, "0"};
inline constexpr DirectRemoteKey ENABLE_ADS{"enable_ads", RemoteRead::Bool, "true"};
inline constexpr DirectRemoteKey SET_QUALITY_FPS{"SET_QUALITY_FPS", RemoteRead::Bool, "false"};
} // namespace DirectRemoteKeys

// Every key above, in the order listed.
std::span<const DirectRemoteKey> AllDirectRemoteKeys();

} // namespace game
