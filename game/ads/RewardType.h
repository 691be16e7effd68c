#pragma once
// What a rewarded video pays for; the names go into analytics event names ("rw_ad_finished_DynamicBar").
#include "engine/services/AdService.h"

#include <cstdint>
#include <string_view>

namespace game {

enum class RewardType : int32_t {
    None = 0, // no request; the value after every result
    ExtraLife = 1,
    SpecialCall = 2,
    IncomeUpgrade = 3,
    StaminaUpgrade = 4,
    AccuracyUpgrade = 5,
    Upgrader = 6, // any other upgrade line
    DynamicBar = 7, // the won-match reward multiplier
    SecondChance = 8,
    TeamSelectionLeftTeam = 9,
    TeamSelectionRightTeam = 10,
    HalfTimeStaminaBooster = 11,
    HalfTimeAccuracyBooster = 12,
    ChallengeIntro = 13,
    StaminaBoost = 14,
    AccuracyBoost = 15,
    ChallengeTryAgain = 16,
};

std::string_view ToString(RewardType type);

using RewardedAdResult = engine::RewardedAdResult;

} // namespace game
