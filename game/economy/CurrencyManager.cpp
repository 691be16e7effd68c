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
    return "unknown";
}

// Widened so a huge reward cannot wrap the balance negative.
int CurrencyManager::ClampedSum(int balance, int amount) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(balance) + amount, INT32_MIN, INT32_MAX));
}

int CurrencyManager::GetMoneyAmount() const {
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    return prefs ? prefs->GetInt(_moneyAmountPref, 0) : 0;
}

void CurrencyManager::UpdateMoneyAmount(int amount, SourceType sourceType, bool updateUi) {
    SendTransactionEvent(amount, sourceType);
    if (engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>()) {
        prefs->SetInt(_moneyAmountPref, ClampedSum(GetMoneyAmount(), amount));
        prefs->Save();
    } else {
        engine::Log::Error("CurrencyManager: no preference store; money not saved");
    }
    OnMoneyUpdate();
    if (updateUi)
        if (CurrencyCanvasController* canvas = CurrencyCanvasController::Instance()) canvas->UpdateMoneyUI();
}

void CurrencyManager::PayAndSave(int price, SourceType sourceType, std::string_view key, int value,
                                 const std::function<void()>& onSaved) {
    engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    if (!prefs) {
        engine::Log::Error("CurrencyManager: no preference store; nothing bought");
        return;
    }
    const int after = ClampedSum(GetMoneyAmount(), -price);
    {
        // On disk together or not at all, also when the process dies right after the tap.
        auto group = prefs->GroupWrites();
        prefs->SetInt(key, value);
        prefs->SetInt(_moneyAmountPref, after);
    }
    prefs->Save();
    if (onSaved) onSaved();
    ReportTransaction(-price, after, sourceType);
    OnMoneyUpdate();
}

void CurrencyManager::SendTransactionEvent(int amount, SourceType sourceType) {
    ReportTransaction(amount, static_cast<long long>(GetMoneyAmount()) + amount, sourceType);
}

void CurrencyManager::ReportTransaction(int amount, long long finalAmount, SourceType sourceType) const {
    GrovixEvents::Transaction("Money", amount, finalAmount, ToString(sourceType));
}

void CurrencyManager::OnMoneyUpdate() { MoneyUpdate.Invoke(); }

} // namespace game
