/*
 * Commit records the final level and balance, not the change, so Recover can replay the record
 * after an exit at any step and reach the same values. The record names its own preference keys,
 * so recovery needs no list of upgrade lines.
 */
#include "game/economy/PurchaseStore.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace game {

void PurchaseStore::Commit(engine::Preferences& prefs, std::string_view levelKey, int level, std::string_view moneyKey,
                           int money) {
    const nlohmann::json record = {{std::string(levelKey), level}, {std::string(moneyKey), money}};
    prefs.SetString(PENDING_PREF, record.dump());
    prefs.SetInt(levelKey, level);
    prefs.SetInt(moneyKey, money);
    prefs.DeleteKey(PENDING_PREF);
}

void PurchaseStore::Recover(engine::Preferences& prefs) {
    if (!prefs.HasKey(PENDING_PREF)) return;
    const std::string text = prefs.GetString(PENDING_PREF);
    const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    // Every value is checked before the first write, so a damaged record changes no level or
    // balance. Text that fails to parse gives a discarded value, which is not an object.
    bool whole = record.is_object() && !record.empty();
    if (whole)
        for (const auto& [key, value] : record.items()) whole = whole && value.is_number_integer();
    if (whole) {
        // Out-of-range numbers are clamped: 3000000000 is stored as 2147483647.
        for (const auto& [key, value] : record.items()) prefs.SetInt(key, static_cast<int>(std::clamp<long long>(value.get<long long>(), INT32_MIN, INT32_MAX)));
        engine::Log::Info("purchase: finished the purchase an exit interrupted (" + text + ")");
    } else {
        engine::Log::Warning("purchase: dropped an unreadable pending purchase (" + text + ")");
    }
    prefs.DeleteKey(PENDING_PREF);
}

} // namespace game
