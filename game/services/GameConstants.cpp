/*
 * Fills the static service settings from a JSON file and answers lookups on them. Load parses the
 * file, then hands each setting to Member, which overwrites its target only when the name is
 * present and the type fits. Load does not call Reset, so a second Load keeps whatever the new
 * file leaves out. The getters read the statics at call time and therefore reflect the latest Load
 * or Reset.
 */
#include "game/services/GameConstants.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace game {
namespace {

constexpr bool IS_ANDROID = false;

template <typename T>
void Member(const nlohmann::json& settings, const char* name, T& target, const std::filesystem::path& file) {
    const auto it = settings.find(name);
    if (it == settings.end()) return;
    try {
        // get builds the whole value before the assignment, so an array with one wrong element
        // throws here and leaves the target as it was.
        target = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        // Logs the member's name and file only; the exception's text is left out.
        engine::Log::Error("service settings: \"" + std::string(name) + "\" in " + file.string() +
                           " has the wrong type; its default is used");
    }
}

} // namespace

void GameConstants::Reset() {
    IsChineseBuild = false;
    MediationSdkKey.clear();
    BannerAdUnits.clear();
    InterstitialAdUnits.clear();
    RewardedVideoAdUnits.clear();
    RewardedRichMediaAdUnits.clear();
    AppKeyAndroid.clear();
    AppKeyOther.clear();
    AdjustAppToken.clear();
    BundleIdentifier = "com.dribblon.game";
    MilestoneTokens.clear();
}

void GameConstants::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return;
    nlohmann::json settings;
    try {
        settings = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception&) {
        // The parser's message may quote the file's text, which holds secrets.
        engine::Log::Error("service settings: " + file.string() + " is not valid JSON; defaults are used");
        return;
    }
    if (!settings.is_object()) {
        engine::Log::Error("service settings: " + file.string() + " is not a JSON object; defaults are used");
        return;
    }
    Member(settings, "mediationSdkKey", MediationSdkKey, file);
    Member(settings, "appKeyAndroid", AppKeyAndroid, file);
    Member(settings, "appKeyOther", AppKeyOther, file);
    Member(settings, "bannerAdUnits", BannerAdUnits, file);
    Member(settings, "interstitialAdUnits", InterstitialAdUnits, file);
    Member(settings, "rewardedVideoAdUnits", RewardedVideoAdUnits, file);
    Member(settings, "adjustAppToken", AdjustAppToken, file);
    Member(settings, "bundleIdentifier", BundleIdentifier, file);
    Member(settings, "chineseBuild", IsChineseBuild, file);
    // Read into a string-keyed map first, because JSON object keys are strings while lookups use
    // int levels. One token that is not a string rejects the whole map.
    std::map<std::string, std::string> milestones;
    Member(settings, "milestoneTokens", milestones, file);
    for (const auto& [level, token] : milestones) {
        try {
            // "10" becomes level 10 and replaces a token already held for it; a key such as "ten"
            // makes stoi throw and only that entry is skipped.
            MilestoneTokens[std::stoi(level)] = token;
        } catch (const std::exception&) {
            engine::Log::Error("service settings: milestone \"" + level + "\" is not a level number");
        }
    }
}

std::string GameConstants::GetBundleIdentifier() {
    return IsChineseBuild ? BundleIdentifier + "china" : BundleIdentifier;
}

std::string GameConstants::GetAppKey() { return IS_ANDROID ? AppKeyAndroid : AppKeyOther; }

// Returns a reference to the static list itself, so a later Load or Reset changes what the caller
// sees.
const std::vector<std::string>& GameConstants::GetCredential(AdType adType) {
    switch (adType) {
    case AdType::Banner: return BannerAdUnits;
    case AdType::Interstitial: return InterstitialAdUnits;
    case AdType::Rewarded: return RewardedVideoAdUnits;
    }
    // Reached only by a number cast to AdType that matches no case.
    throw std::out_of_range("adType");
}

std::string GameConstants::GetMilestoneToken(int level) {
    // find, unlike operator[], does not insert an empty token for an unknown level.
    const auto it = MilestoneTokens.find(level);
    return it == MilestoneTokens.end() ? std::string() : it->second;
}

} // namespace game
