/*
 * Keeps a stored count of bought upgrades and asks for the training screen once the first is made.
 * Both handlers listen to the same upgrade event while the component is enabled, and the training
 * check relies on the count having been raised already, so the counting handler is connected
 * first.
 */
#include "game/economy/UpgradeCanvasController.h"

#include "engine/storage/Preferences.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"
#include "game/ui/TrainingCanvasController.h"

namespace game {

void UpgradeCanvasController::OnEnable() {
    _countUpgrade = GameManager::OnUpgraded.Connect([this] { IncreaseUserUpgradeCount(); });
    _showTraining = GameManager::OnUpgraded.Connect([this] { ShowTrainingAfterFirstUpgrade(); });
}

void UpgradeCanvasController::OnDisable() {
    _countUpgrade.Disconnect();
    _showTraining.Disconnect();
}

int UpgradeCanvasController::GetUserUpgradeCount() const {
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    return prefs ? prefs->GetInt(UPGRADE_COUNT_PREF, 0) : 0;
}

void UpgradeCanvasController::IncreaseUserUpgradeCount() {
    if (engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>())
        prefs->SetInt(UPGRADE_COUNT_PREF, GetUserUpgradeCount() + 1);
}

void UpgradeCanvasController::ShowTrainingAfterFirstUpgrade() {
    // Equality limits the request to the first purchase: from the second on the count is 2 or
    // more, and without a store it reads as 0.
    if (GetUserUpgradeCount() != 1) return;
    StateMachine* machine = StateMachine::Instance();
    if (auto* training = TrainingCanvasController::Instance(); training && machine) training->ShowIfNotFirstTime(*machine);
}

} // namespace game
