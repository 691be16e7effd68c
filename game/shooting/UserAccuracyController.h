#pragma once
// The user's shots: the meter's bands decide, and within the orange band only the drawn shot
// numbers (out of every hundred) score, so the scoring rate is exactly the accuracy. The list is
// drawn at each upgrade and zone change; until the first, only perfect releases score.
#include "engine/core/Event.h"
#include "game/shooting/ShootAccuracyController.h"

#include <vector>

namespace game {

class UserPlayer;

class UserAccuracyController : public ShootAccuracyController {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsNextShootFail(int shotIndex) override;
    bool IsNextShootPerfect() override;
    // A fresh draw of ShootAccuracy distinct numbers out of [0, highest buyable accuracy).
    void UpdateSuccessList();
    const std::vector<int>& SuccessNumbers() const { return _successNumbers; }

private:
    UserPlayer* _userPlayer = nullptr;
    std::vector<int> _successNumbers;
    engine::Connection _upgraded;
    engine::Connection _levelStart;
};

} // namespace game
