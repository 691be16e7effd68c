#pragma once
// The one currency. The balance lives only in the preference store ("Money"); every change
// goes through UpdateMoneyAmount with its source, is reported as a transaction and raises
// MoneyUpdate.
#include "engine/core/Event.h"
#include "game/core/Singleton.h"

#include <cstdint>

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
    void SendTransactionEvent(int amount, SourceType sourceType);
    void OnMoneyUpdate();
};

} // namespace game
