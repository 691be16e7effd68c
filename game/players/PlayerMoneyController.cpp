/*
 * Prices a basket from the player's InComePerShoot, then either pays it to the currency manager or
 * adds it to the match sum. The match sum is not paid out here; GetSavedMoney hands it to the
 * caller.
 */
#include "game/players/PlayerMoneyController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/Player.h"

#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/CurrencyManager.h"

namespace game {

void PlayerMoneyController::Awake() { _player = GetGameObject().GetComponent<Player>(); }

int PlayerMoneyController::GetIncome(bool isPerfect) const {
    const int income = _player && _player->PlayerStats ? _player->PlayerStats->InComePerShoot : 0;
    return isPerfect ? income * 2 : income;
}

void PlayerMoneyController::GetMoneyPerPoint(bool isPerfect) {
    const int amount = GetIncome(isPerfect);
    if (CurrencyManager* currency = CurrencyManager::Instance()) {
        currency->UpdateMoneyAmount(amount, SourceType::single_basket, false);
        // The display gets the balance without this basket: with 120 after a basket of 20 it is
        // handed 100.
        if (CurrencyCanvasController* display = CurrencyCanvasController::Instance())
            display->UpdateMoneyUIWithAnim(currency->GetMoneyAmount() - amount);
    }
}

void PlayerMoneyController::SaveMoneyUntilMatchEnd(bool isPerfect) { _matchMoney += GetIncome(isPerfect); }

} // namespace game
