/*
 * Decides the opponent's shots from a list of scoring numbers drawn from its accuracy.
 * UpdateSuccessList must run after the accuracy is set and before shots are asked about, as an
 * empty list makes every shot a miss.
 */
#include "game/shooting/OpponentAccuracyController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/Player.h"
#include "game/ui/RandomExtensions.h"

#include <algorithm>

namespace game {

void OpponentAccuracyController::Awake() { _player = GetGameObject().GetComponent<Player>(); }

void OpponentAccuracyController::UpdateSuccessList() {
    const int accuracy = _player && _player->PlayerStats ? _player->PlayerStats->ShootAccuracy : 0;
    _successNumbers = RandomExtensions::GetRandomNumbers(0, 0, 100, std::clamp(accuracy, 0, 100), GetRuntime().GetRandom());
}

bool OpponentAccuracyController::IsNextShootFail(int shotIndex) {
    // Maps any index into 0 to 99, negatives too: 205 becomes 5 and -1 becomes 99.
    const int number = ((shotIndex % 100) + 100) % 100;
    return std::find(_successNumbers.begin(), _successNumbers.end(), number) == _successNumbers.end();
}

bool OpponentAccuracyController::IsNextShootPerfect() { return GetRuntime().GetRandom().Value() > PERFECT_ABOVE; }

} // namespace game
