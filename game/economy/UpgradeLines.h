#pragma once
// The three upgrade lines. Each reads its table once when created (the remote table when it is
// whole and valid, else the built-in one) and shows the owned yield on its button.
#include "game/economy/Upgrader.h"

#include <cstdint>

namespace game {

class AccuracyUpgrader : public Upgrader<int32_t, AccuracyUpgrader> {
public:
    std::string_view UPGRADE_PREF_KEY() const override { return "Accuracy"; }
    int GetPercent() const { return GetLastBoughtProduct().yield; }

protected:
    std::vector<Product<int32_t>> LoadProducts() const override;
    void SetProp() override;
    const char* RewardedPrefKey() const override;
    RewardType RewardedType() const override { return RewardType::AccuracyUpgrade; }
};

class IncomeUpgrader : public Upgrader<int32_t, IncomeUpgrader> {
public:
    std::string_view UPGRADE_PREF_KEY() const override { return "Income"; }

protected:
    std::vector<Product<int32_t>> LoadProducts() const override;
    void SetProp() override;
    const char* RewardedPrefKey() const override;
    RewardType RewardedType() const override { return RewardType::IncomeUpgrade; }
};

class StaminaUpgrader : public Upgrader<float, StaminaUpgrader> {
public:
    std::string_view UPGRADE_PREF_KEY() const override { return "Stamina"; }
    // currentStamina in units of product 0's yield.
    float GetNormalizedStamina(float currentStamina) const;
    static float GetCurrentT(float current, float last, float first) { return (last - current) / (last - first); }
    // 50 at product 0's yield up to 100 at the last product's, clamped.
    int GetPercent(float yield) const;

protected:
    std::vector<Product<float>> LoadProducts() const override;
    void SetProp() override;
    const char* RewardedPrefKey() const override;
    RewardType RewardedType() const override { return RewardType::StaminaUpgrade; }
};

// Per line, whether its next level may be paid by a rewarded ad (stored 1 = on).
struct UpgradeButtonModeManager {
    static constexpr const char* IS_REWARDED_ACCURACY_PREF = "is_upgrade_rewarded_accuracy";
    static constexpr const char* IS_REWARDED_INCOME_PREF = "is_upgrade_rewarded_income";
    static constexpr const char* IS_REWARDED_STAMINA_PREF = "is_upgrade_rewarded_stamina";
};

// The yields the user owns, read from the lines; product 0 of the built-in tables for a line
// that is not in the scene (rigs without the upgrade canvas).
struct OwnedYields {
    int32_t accuracy = 0;
    float stamina = 0.0f;
    int32_t income = 0;
    float firstStamina = 0.0f; // the unit of rest speed and per-shot cost
    int32_t maxAccuracy = 0;   // the highest accuracy the line sells: the success numbers' range
};
OwnedYields CurrentOwnedYields();

} // namespace game
