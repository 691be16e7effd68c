#pragma once
// Turns the user's baskets into money: paid at once in training, saved until the end of a match.
#include "engine/core/Behaviour.h"

namespace game {

class Player;

class PlayerMoneyController : public engine::Behaviour {
public:
    void Awake() override;

    int GetIncome(bool isPerfect) const;   // income per basket, doubled for a perfect
    void GetMoneyPerPoint(bool isPerfect); // pays a training basket
    void SaveMoneyUntilMatchEnd(bool isPerfect);
    int GetSavedMoney() const { return _matchMoney; }

private:
    Player* _player = nullptr;
    int _matchMoney = 0;
};

} // namespace game
