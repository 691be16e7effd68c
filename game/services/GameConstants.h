#pragma once
// Build switches and the account data the outside services start with. Every key, token
// and ad-unit id is a setting (service-settings.json in the data folder, see Load) with an
// empty default: none is written in the code and none is ever logged.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace game {

class GameConstants {
public:
    enum class AdType : int32_t { Banner = 0, Interstitial = 1, Rewarded = 2 };

    static constexpr float ButtonAnimDuration = 0.5f;
#if defined(__ANDROID__)
    static constexpr bool IsAndroid = true;
#else
    static constexpr bool IsAndroid = false;
#endif
    static inline bool IsChineseBuild = false;

    static inline std::string MediationSdkKey;
    static inline std::vector<std::string> BannerAdUnits;
    static inline std::vector<std::string> InterstitialAdUnits;
    static inline std::vector<std::string> RewardedVideoAdUnits;
    static inline std::vector<std::string> RewardedRichMediaAdUnits;
    static inline std::string AppKeyAndroid;
    static inline std::string AppKeyOther;
    static inline std::string AdjustAppToken;
    static inline std::string BundleIdentifier = "com.dribblon.game";
    // Attribution event token of each level milestone (10, 20, 30, 40, 50).
    static inline std::map<int, std::string> MilestoneTokens;

    // Reads the settings file (a JSON object; every member optional):
    //   {"mediationSdkKey": "...", "appKeyAndroid": "...", "appKeyOther": "...",
    //    "bannerAdUnits": ["..."], "interstitialAdUnits": [...], "rewardedVideoAdUnits": [...],
    //    "adjustAppToken": "...", "milestoneTokens": {"10": "...", ...},
    //    "bundleIdentifier": "...", "chineseBuild": false}
    // A missing file keeps the defaults silently; a malformed one, or a member of the wrong
    // type, keeps its default with one log line that names the member, never its value.
    static void Load(const std::filesystem::path& file);
    // Back to the built-in defaults (tests).
    static void Reset();

    static std::map<std::string, std::string> GetGrovixKeys() { return {{"gameId", ""}, {"gameSecret", ""}}; }
    static bool IsIpad() { return false; }
    static std::string GetBundleIdentifier();
    static std::string GetSocialSdkKey() { return {}; }
    static std::string GetAppKey();
    static const std::string& GetMediationSdkKey() { return MediationSdkKey; }
    // Throws std::out_of_range naming "adType" for a value outside the three types.
    static const std::vector<std::string>& GetCredential(AdType adType);
    static std::string GetAdjustAppToken() { return IsChineseBuild ? std::string() : AdjustAppToken; }
    static std::string GetProductName() { return "Dribblon"; }
    // Empty when the milestone has no token or the level is no milestone.
    static std::string GetMilestoneToken(int level);
};

} // namespace game
