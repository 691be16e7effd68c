/*
 * Prepares training in two parts that run side by side after the level is built: a delayed call
 * sets up money, zone, shot meter and court, and a routine starts the hold prompt. Neither part
 * waits for the other. The prompt leads on to the training state.
 */
#include "game/flow/TrainingIntroState.h"

#include "engine/tween/TweenSystem.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"
#include "game/flow/GameFlowStates.h"
#include "game/players/TeamCourt.h"
#include "game/players/OpponentTeamManager.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/shooting/UserPlayer.h"

namespace game {

void TrainingIntroState::OnStateEnter(StateMachine& machine) {
    if (GameManager::Instance) GameManager::Instance->InitializeLevel(m_trainLevel);
    machine.StartRoutine(GetInputToStartGame(machine));
    // The new level's players exist only once the clone has started, hence the delay.
    engine::TweenSystem::Of(machine.GetRuntime()).DelayedCall(0.1f, [&machine] {
        if (auto* currency = CurrencyCanvasController::Instance()) {
            currency->Show();
            currency->UpdateMoneyUI();
        }
        if (auto* zones = ShootZoneManager::Instance()) zones->LoadLastZone(false);
        // This follows LoadLastZone because the curve is taken from the loaded zone.
        if (machine.UserPlayer && machine.UserPlayer->ShootBarSetter)
            machine.UserPlayer->ShootBarSetter->SetCurveOfBallBasedOnZone();
        if (OpponentTeamManager* league = OpponentTeamManager::Instance()) {
            // The court is painted with the team selected at this moment, before the call below
            // works on the team list.
            if (const OpponentTeamsData* teams = league->m_opponentTeamsData)
                PaintCourt(teams->GetTeamDataByTeamId(league->SelectedTeamId()));
            league->FindUnselectedAndChangeTeamList();
        }
    });
}

// OnStateExit can stop a prompt that is running but not one that is still to come, so the state is
// checked again after the wait.
engine::Routine TrainingIntroState::GetInputToStartGame(StateMachine& machine) {
    co_await engine::WaitSeconds{_getInputDelay};
    if (machine.CurrentState() != this) co_return; // left before the prompt was due
    _holdToPlay.Start(machine, machine.TrainingState.get());
}

} // namespace game
