/*
 * Keeps the balance as one integer in the preference store, with no copy in memory, so each read
 * goes to the store. A change is reported first, then clamped and saved, then announced to
 * listeners, and last shown on the money bar if the caller asks for it.
 */
#include "game/economy/CurrencyManager.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdint>
#include "engine/storage/Preferences.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/services/GrovixEvents.h"

namespace game {

const char* ToString(SourceType type) {
    switch (type) {
    case SourceType::match_end_dynamic_rewarded: return "match_end_dynamic_rewarded";
    case SourceType::match_end_get_button: return "match_end_get_button";
    case SourceType::test: return "test";
    case SourceType::single_basket: return "single_basket";
    case SourceType::transfer_offer: return "transfer_offer";
    case SourceType::upgrade_cost: return "upgrade_cost";
    case SourceType::challenge_over: return "challenge_over";
    }
    // Reached only by a value cast from outside the enum. With no default case, compilers can warn
    // about an enumerator missing above.
    return "unknown";
}

int CurrencyManager::GetMoneyAmount() const {
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    // A missing store reads as 0, the same as a balance never saved.
    return prefs ? prefs->GetInt(_moneyAmountPref, 0) : 0;
}

void CurrencyManager::UpdateMoneyAmount(int amount, SourceType sourceType, bool updateUi) {
    // Must come before the save, because it adds the amount to the stored balance itself: 100 plus
    // 50 reports 150, but after saving it would report 200.
    SendTransactionEvent(amount, sourceType);
    if (engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>()) {
        // Widened so a huge reward cannot wrap the balance negative.
        const long long next = static_cast<long long>(GetMoneyAmount()) + amount;
        prefs->SetInt(_moneyAmountPref, static_cast<int>(std::clamp<long long>(next, INT32_MIN, INT32_MAX)));
        prefs->Save();
    } else {
        engine::Log::Error("CurrencyManager: no preference store; money not saved");
    }
    // Raised after the save, so listeners that read the balance get the new one.
    OnMoneyUpdate();
    if (updateUi)
        if (CurrencyCanvasController* canvas = CurrencyCanvasController::Instance()) canvas->UpdateMoneyUI();
}

void CurrencyManager::SendTransactionEvent(int amount, SourceType sourceType) {
    const long long finalAmount = static_cast<long long>(GetMoneyAmount()) + amount;
    GrovixEvents::Transaction("Money", amount, finalAmount, ToString(sourceType));
}

void CurrencyManager::OnMoneyUpdate() { MoneyUpdate.Invoke(); }

} // namespace game
