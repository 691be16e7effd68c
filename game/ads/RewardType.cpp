/*
 * Maps each reward type to the fixed text that AdUtility puts into analytics event names and the
 * "custom_data" parameter, so changing a string here changes the reported names. The returned
 * views point at string literals and stay valid for the whole run.
 */
#include "game/ads/RewardType.h"

namespace game {

std::string_view ToString(RewardType type) {
    switch (type) {
    case RewardType::None: return "None";
    case RewardType::ExtraLife: return "ExtraLife";
    case RewardType::SpecialCall: return "SpecialCall";
    case RewardType::IncomeUpgrade: return "IncomeUpgrade";
    case RewardType::StaminaUpgrade: return "StaminaUpgrade";
    case RewardType::AccuracyUpgrade: return "AccuracyUpgrade";
    case RewardType::Upgrader: return "Upgrader";
    case RewardType::DynamicBar: return "DynamicBar";
    case RewardType::SecondChance: return "SecondChance";
    case RewardType::TeamSelectionLeftTeam: return "TeamSelectionLeftTeam";
    case RewardType::TeamSelectionRightTeam: return "TeamSelectionRightTeam";
    case RewardType::HalfTimeStaminaBooster: return "HalfTimeStaminaBooster";
    case RewardType::HalfTimeAccuracyBooster: return "HalfTimeAccuracyBooster";
    case RewardType::ChallengeIntro: return "ChallengeIntro";
    case RewardType::StaminaBoost: return "StaminaBoost";
    case RewardType::AccuracyBoost: return "AccuracyBoost";
    case RewardType::ChallengeTryAgain: return "ChallengeTryAgain";
    }
    // Reached by a number outside the enum, such as 17 cast to RewardType; leaving out a default
    // case lets compilers warn about an unhandled enumerator.
    return "Unknown";
}

} // namespace game
