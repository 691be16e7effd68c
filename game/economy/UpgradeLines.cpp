/*
 * Connects each upgrade line to its table, its stat text and its rewarded flag, and gathers the
 * owned yields for other code. Product 0's stamina is the unit for the normalized value and the
 * low end of the percentage. CurrentOwnedYields asks the lines present in the scene and falls back
 * to the built-in tables for the others, one line at a time.
 */
#include "game/economy/UpgradeLines.h"

#include "game/economy/UpgradeConfigSo.h"
#include "game/ui/PropHolder.h"

#include <algorithm>
#include <cmath>

namespace game {

std::vector<Product<int32_t>> AccuracyUpgrader::LoadProducts() const { return UpgradeConfigSo::Current().GetAccuracy(); }
std::vector<Product<int32_t>> IncomeUpgrader::LoadProducts() const { return UpgradeConfigSo::Current().GetIncome(); }
std::vector<Product<float>> StaminaUpgrader::LoadProducts() const { return UpgradeConfigSo::Current().GetStamina(); }

void AccuracyUpgrader::SetProp() {
    if (m_propHolder) m_propHolder->SetPropText(GetLastBoughtProduct().yield);
}
void IncomeUpgrader::SetProp() {
    if (m_propHolder) m_propHolder->SetPropText(GetLastBoughtProduct().yield);
}
void StaminaUpgrader::SetProp() {
    // "0.#": at most one decimal.
    if (m_propHolder) m_propHolder->SetPropText(std::round(GetLastBoughtProduct().yield * 10.0f) / 10.0f);
}

const char* AccuracyUpgrader::RewardedPrefKey() const { return UpgradeButtonModeManager::IS_REWARDED_ACCURACY_PREF; }
const char* IncomeUpgrader::RewardedPrefKey() const { return UpgradeButtonModeManager::IS_REWARDED_INCOME_PREF; }
const char* StaminaUpgrader::RewardedPrefKey() const { return UpgradeButtonModeManager::IS_REWARDED_STAMINA_PREF; }

float StaminaUpgrader::GetNormalizedStamina(float currentStamina) const {
    const float first = GetFirstProduct().yield;
    // A stamina of 12 with a first yield of 24 gives 0.5; a first yield of 0 gives 0 instead of a
    // division by zero.
    return first > 0.0f ? currentStamina / first : 0.0f;
}

int StaminaUpgrader::GetPercent(float yield) const {
    const float first = GetFirstProduct().yield, last = Products.back().yield;
    // With yields from 24 to 48, a yield of 30 gives t = 1 - 18/24 = 0.25, and 62.5 rounds to 63.
    // A table with one product, or whose last yield is not above the first, gives 100.
    const float t = last > first ? std::clamp(1.0f - (last - yield) / (last - first), 0.0f, 1.0f) : 1.0f;
    return static_cast<int>(std::lround(50.0f + 50.0f * t));
}

OwnedYields CurrentOwnedYields() {
    const UpgradeConfigSo& builtIn = UpgradeConfigSo::Current();
    OwnedYields yields;
    if (const AccuracyUpgrader* line = AccuracyUpgrader::Instance) {
        yields.accuracy = line->GetLastBoughtProduct().yield;
        // The maximum comes from the same table as the owned yield, so the two agree even when a
        // remote table replaced the built-in one.
        yields.maxAccuracy = line->Products.back().yield;
    } else if (!builtIn.Accuracy.empty()) {
        yields.accuracy = builtIn.Accuracy.front().yield;
        yields.maxAccuracy = builtIn.Accuracy.back().yield;
    }
    if (const StaminaUpgrader* line = StaminaUpgrader::Instance) {
        yields.stamina = line->GetLastBoughtProduct().yield;
        yields.firstStamina = line->GetFirstProduct().yield;
    } else if (!builtIn.Stamina.empty()) {
        // With nothing bought the owned stamina is the first one, so both fields get the same
        // value. An empty table leaves them at 0.
        yields.stamina = yields.firstStamina = builtIn.Stamina.front().yield;
    }
    if (const IncomeUpgrader* line = IncomeUpgrader::Instance)
        yields.income = line->GetLastBoughtProduct().yield;
    else if (!builtIn.Income.empty())
        yields.income = builtIn.Income.front().yield;
    return yields;
}

} // namespace game
