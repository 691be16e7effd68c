/*
 * Gathers the user player's components, registers the player with the state machine and ties
 * stamina, sweating and upgrade events to the display. Awake fills the component pointers, which
 * OnEnable and the event handlers then use. OnEnable makes the connections and OnDisable ends
 * them, so they last only while the player is enabled. Missing parts are tolerated: each handler
 * checks its pointers before use.
 */
#include "game/shooting/UserPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/core/StateMachine.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerMoneyController.h"
#include "game/players/PlayerSweatingController.h"
#include "game/players/PlayerUniformController.h"
#include "game/players/UserStatSetter.h"
#include "game/shooting/AnimatedText.h"
#include "game/shooting/AnimatedTextCanvasController.h"
#include "game/shooting/Ball.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootInputController.h"
#include "game/shooting/StaminaBarCanvasController.h"

namespace game {

void UserPlayer::Awake() {
    Player::Awake();
    engine::GameObject& self = GetGameObject();
    // The members carry the same names as their types and hide them inside the class, so the types
    // need the game:: prefix.
    ShootInputController = self.GetComponent<game::ShootInputController>();
    PlayerMoneyController = self.GetComponent<game::PlayerMoneyController>();
    PlayerUniformController = self.GetComponent<game::PlayerUniformController>();
    // The uniform controller may sit on this object or on a child; the object's own one wins.
    if (!PlayerUniformController) PlayerUniformController = self.GetComponentInChildren<game::PlayerUniformController>(true);
    ShootBarCanvasController = self.GetComponentInChildren<game::ShootBarCanvasController>(true);
    StaminaBarCanvasController = self.GetComponentInChildren<game::StaminaBarCanvasController>(true);
    UserStatSetter = self.GetComponent<game::UserStatSetter>();

    BuildBallPool(GameManager::Instance ? GameManager::Instance->gameMode.constantDataHolders.BallPrefab : std::string(),
                  "UserPlayer");
}

void UserPlayer::OnEnable() {
    if (StateMachine* machine = StateMachine::Instance()) machine->UserPlayer = this;
    // Searches the scene first, so the singleton is only asked for when a text canvas exists
    // there.
    if (PlayerSweatingController && GetRuntime().GetScene().FindFirstObjectOfType<AnimatedTextCanvasController>()) {
        AnimatedTextCanvasController* texts = AnimatedTextCanvasController::Instance();
        _sweatingEnd = PlayerSweatingController->SweatingEnd.Connect([texts] {
            if (AnimatedText* slowdown = texts ? texts->SlowdownText() : nullptr) slowdown->HideText();
        });
    }
    if (PlayerExhaustController) {
        _staminaBar = PlayerExhaustController->ExhaustionUpdate.Connect([this] { SetStaminaBar(); });
        // An upgrade can change how long the player lasts, so the limit is refreshed each time.
        // The pointer is tested again because the handler runs long after this check.
        _maxExhaustion = GameManager::OnUpgraded.Connect([this] {
            if (PlayerExhaustController) PlayerExhaustController->UpdateMaxExhaustionTime();
        });
    }
}

void UserPlayer::OnDisable() {
    // Looked up without the singleton: at teardown the machine may already be gone.
    for (StateMachine* machine : GetRuntime().GetScene().FindObjectsOfType<StateMachine>(true))
        if (machine->UserPlayer == this) machine->UserPlayer = nullptr;
    // The stamina and upgrade handlers hold this, and OnEnable connects anew, so skipping a
    // disconnect could leave calls into a disabled player.
    _sweatingEnd.Disconnect();
    _staminaBar.Disconnect();
    _maxExhaustion.Disconnect();
}

// Gives nullptr when no uniform controller was found, so callers must check the result.
engine::MeshRenderer* UserPlayer::GetCharacterMesh() {
    return PlayerUniformController ? PlayerUniformController->CurrentMeshRenderer() : nullptr;
}

// Runs on each exhaustion update and passes the clamped stamina on as the bar's fill.
void UserPlayer::SetStaminaBar() {
    if (StaminaBarCanvasController && PlayerExhaustController)
        StaminaBarCanvasController->SetBar(PlayerExhaustController->GetClampedStamina());
}

} // namespace game
