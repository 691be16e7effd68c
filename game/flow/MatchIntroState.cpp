/*
 * Opens a match in two stages. Entering resets the clock and the scoreboard and builds the level
 * at once; the rest waits SETUP_DELAY, because it works on players that come with the new level.
 * SetUpMatch then goes from the zone to the shot meter, the opponent and the court, and ends by
 * starting the hold prompt. That prompt leads to the local or the remote match state, depending on
 * Remote.
 */
#include "game/flow/MatchIntroState.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"
#include "game/ads/AdManager.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/BoosterButtonCanvasController.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/flow/GameFlowStates.h"
#include "game/players/TeamCourt.h"
#include "game/players/OpponentTeamManager.h"
#include "game/shooting/OpponentAccuracyController.h"
#include "game/shooting/OpponentPlayer.h"
#include "game/shooting/OpponentStatSetter.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/GameplayCanvas.h"

namespace game {

void MatchIntroState::OnStateEnter(StateMachine& machine) {
    MatchManager* match = MatchManager::Instance();
    if (match) match->ResetTimer();
    // The scoreboard starts the match at 0 - 0 and 12:00.
    if (GameplayCanvas* board = GameplayCanvas::Instance()) {
        board->UpdateScoreBoard(0, 0);
        // The timer was reset above, so the board reads a fresh value. Without a match manager the
        // full quarter length stands in for it.
        board->ClockConverter(match ? match->RealMatchTimer() : static_cast<float>(MatchManager::REAL_QUARTER_LENGTH));
    }
    if (auto* boosters = BoosterButtonCanvasController::Instance()) boosters->Hide();
    if (GameManager::Instance) GameManager::Instance->InitializeLevel(m_matchLevel);
    // The callback keeps this state and the machine by reference, so both must outlive the delay.
    // It cannot be cancelled from here, which is why SetUpMatch checks the current state first.
    engine::TweenSystem::Of(machine.GetRuntime()).DelayedCall(SETUP_DELAY, [this, &machine] { SetUpMatch(machine); }, true);
}

void MatchIntroState::SetUpMatch(StateMachine& machine) {
    if (machine.CurrentState() != this) return; // left within the delay (a remote match whose server went away)
    if (auto* currency = CurrencyCanvasController::Instance()) {
        currency->Show();
        currency->UpdateMoneyUI();
    }
    const RemoteKey inter = RemoteKey::INTER_MATCH_START;
    if (RemoteConfigUtility::GetInstance().GetRemoteWithKey(inter, true, GetRemoteKeyInfo(inter).versioned))
        AdManager::DisplayInterstitial();
    // The zone has to be loaded before the meter calls below, which derive the ball's curve and
    // duration from it.
    if (auto* zones = ShootZoneManager::Instance()) zones->LoadUnlockedRandomZone(true);
    if (UserPlayer* user = machine.UserPlayer; user && user->ShootBarSetter) {
        user->ShootBarSetter->SetCurveOfBallBasedOnZone();
        user->ShootBarSetter->SetDurationOfBallBasedOnZone();
    }
    if (OpponentPlayer* opponent = machine.OpponentPlayer) {
        if (opponent->OpponentStatSetter) opponent->OpponentStatSetter->SetOpponentStats();
        // Only an OpponentAccuracyController has a success list; with another kind of controller,
        // or none, the cast gives null and the step is skipped.
        if (auto* accuracy = dynamic_cast<OpponentAccuracyController*>(opponent->AccuracyController))
            accuracy->UpdateSuccessList();
    }
    if (OpponentTeamManager* league = OpponentTeamManager::Instance()) PaintCourt(league->CurrentTeamData());
    GetInputToStartGame(machine);
}

void MatchIntroState::GetInputToStartGame(StateMachine& machine) {
    // The two targets are different State subclasses, so one branch is cast to State* to give the
    // conditional a common type.
    _holdToPlay.Start(machine, Remote ? static_cast<State*>(machine.RemoteMatchState.get()) : machine.MatchState.get());
}

} // namespace game
