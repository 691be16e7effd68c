/*
 * Sets up the AI opponent on top of the common player and registers it with the state machine
 * while enabled. Awake gathers the opponent's own components, takes the current league opponent
 * and builds the ball pool.
 */
#include "game/shooting/OpponentPlayer.h"

#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"
#include "game/players/OpponentTeamManager.h"
#include "game/players/OpponentVisualController.h"
#include "game/shooting/AIRestTimingController.h"
#include "game/shooting/AIShootTimingController.h"
#include "game/shooting/OpponentStatSetter.h"

namespace game {

void OpponentPlayer::Awake() {
    Player::Awake();
    engine::GameObject& self = GetGameObject();
    AIShootTimingController = self.GetComponent<game::AIShootTimingController>();
    AIRestTimingController = self.GetComponent<game::AIRestTimingController>();
    OpponentStatSetter = self.GetComponent<game::OpponentStatSetter>();
    OpponentVisualController = self.GetComponentInChildren<game::OpponentVisualController>(true);
    if (OpponentTeamManager* league = OpponentTeamManager::Instance()) Opponent = league->GetCurrentOpponent();

    // Without a game manager the template name is empty, and BuildBallPool warns if it finds no
    // template.
    BuildBallPool(
        GameManager::Instance ? GameManager::Instance->gameMode.constantDataHolders.OpponentBallPrefab : std::string(),
        "OpponentPlayer");
}

void OpponentPlayer::OnEnable() {
    if (StateMachine* machine = StateMachine::Instance()) machine->OpponentPlayer = this;
}

void OpponentPlayer::OnDisable() {
    // Clears just the references that still point here, so another opponent that has registered in
    // the meantime is kept.
    for (StateMachine* machine : GetRuntime().GetScene().FindObjectsOfType<StateMachine>(true))
        if (machine->OpponentPlayer == this) machine->OpponentPlayer = nullptr;
}

} // namespace game
