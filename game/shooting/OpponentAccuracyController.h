#pragma once
// The opponent's shot decisions, made in advance: of every hundred consecutive shot numbers
// exactly ShootAccuracy (clamped to 0 … 100) score, and 35 % of shots are perfect.
#include "game/shooting/ShootAccuracyController.h"

#include <vector>

namespace game {

class Player;

class OpponentAccuracyController : public ShootAccuracyController {
public:
    static constexpr float PERFECT_ABOVE = 0.65f;

    void Awake() override;
    bool IsNextShootFail(int shotIndex) override;
    bool IsNextShootPerfect() override;
    void UpdateSuccessList();
    const std::vector<int>& SuccessNumbers() const { return _successNumbers; }

private:
    Player* _player = nullptr;
    std::vector<int> _successNumbers;
};

} // namespace game
