/*
 * Decides whether the user's next throw misses or is perfect, from the meter's state and a list of
 * scoring shot numbers. UpdateSuccessList redraws the list on upgrades and level starts, and
 * IsNextShootFail looks the shot's number up in it. Both questions go through the player's meter,
 * and without one the throw is a miss and not perfect.
 */
#include "game/shooting/UserAccuracyController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/core/GameManager.h"
#include "game/players/PlayerStats.h"
#include "game/economy/UpgradeLines.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootBarInteractor.h"
#include "game/shooting/UserPlayer.h"

#include <algorithm>
#include <numeric>

namespace game {

namespace {
ShootBarInteractor* InteractorOf(UserPlayer* player) {
    return player && player->ShootBarCanvasController ? player->ShootBarCanvasController->GetBarInteractor() : nullptr;
}
} // namespace

void UserAccuracyController::Awake() { _userPlayer = GetGameObject().GetComponent<UserPlayer>(); }

void UserAccuracyController::OnEnable() {
    _upgraded = GameManager::OnUpgraded.Connect([this] { UpdateSuccessList(); });
    _levelStart = ZentoGameManager::OnLevelStart.Connect([this] { UpdateSuccessList(); });
}

void UserAccuracyController::OnDisable() {
    _upgraded.Disconnect();
    _levelStart.Disconnect();
}

void UserAccuracyController::UpdateSuccessList() {
    const int range = std::max(0, CurrentOwnedYields().maxAccuracy);
    const int accuracy = _userPlayer && _userPlayer->PlayerStats ? _userPlayer->PlayerStats->ShootAccuracy : 0;
    // The clamp keeps the draw within the pool: accuracy 40 with a range of 60 picks 40 different
    // numbers from 0 to 59, and accuracy 70 takes all 60.
    const int count = std::clamp(accuracy, 0, range);
    std::vector<int> pool(static_cast<size_t>(range));
    std::iota(pool.begin(), pool.end(), 0);
    engine::Random& random = GetRuntime().GetRandom();
    // Partial Fisher-Yates: the first `count` entries are a uniform draw without replacement.
    for (int i = 0; i < count; ++i) std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(random.Range(i, range))]);
    pool.resize(static_cast<size_t>(count));
    _successNumbers = std::move(pool);
}

bool UserAccuracyController::IsNextShootFail(int shotIndex) {
    ShootBarInteractor* interactor = InteractorOf(_userPlayer);
    // A release outside the success band fails whatever the list says.
    if (!interactor || !interactor->IsSuccess()) return true;
    // Brings any index into 0 to 99, negative ones too: 205 gives 5, and -1 gives (-1 + 100) % 100
    // = 99.
    const int number = ((shotIndex % 100) + 100) % 100;
    return std::find(_successNumbers.begin(), _successNumbers.end(), number) == _successNumbers.end();
}

bool UserAccuracyController::IsNextShootPerfect() {
    ShootBarInteractor* interactor = InteractorOf(_userPlayer);
    if (!interactor || !interactor->IsPerfect()) return false;
    // Asking has a visible side effect, so call this once per throw. The pointers need no new
    // check, as InteractorOf returned a meter through them.
    _userPlayer->ShootBarCanvasController->ShowPerfectEffect();
    return true;
}

} // namespace game
