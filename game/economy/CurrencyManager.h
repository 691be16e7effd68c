#pragma once
// The one currency. The balance lives only in the preference store ("Money"); every change
// goes through UpdateMoneyAmount with its source, is reported as a transaction and raises
// MoneyUpdate.
#include "engine/core/Event.h"
#include "game/core/Singleton.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace game {

enum class SourceType : int32_t {
    match_end_dynamic_rewarded = 0,
    match_end_get_button = 1,
    test = 2,
    single_basket = 3,
    transfer_offer = 4,
    upgrade_cost = 5,
    challenge_over = 6,
};

const char* ToString(SourceType type);

class CurrencyManager : public Singleton<CurrencyManager> {
public:
    static constexpr const char* _moneyAmountPref = "Money";
    static inline engine::Event<> MoneyUpdate;

    int GetMoneyAmount() const;
    void UpdateMoneyAmount(int amount, SourceType sourceType, bool updateUi);
    // Pays `price` and saves the integer `key` = `value` (what it bought) as one change. Then
    // runs `onSaved` (the purchase's own effects), reports the transaction and raises
    // MoneyUpdate; the display is left to the caller's animation.
    void PayAndSave(int price, SourceType sourceType, std::string_view key, int value,
                    const std::function<void()>& onSaved);
    void SendTransactionEvent(int amount, SourceType sourceType);
    void OnMoneyUpdate();

private:
    static int ClampedSum(int balance, int amount);
    void ReportTransaction(int amount, long long finalAmount, SourceType sourceType) const;
};

} // namespace game
