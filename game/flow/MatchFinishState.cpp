/*
 * Settles a finished match in two steps, at the buzzer and when the result is shown. Entering
 * freezes the opponent's points and saves a win that already stands; after the delays ShowResult
 * reads the user's points again, so a ball in the air can still turn a loss into a win. SaveWin
 * may be reached from both steps and writes once per match. The result then opens the win or fail
 * screen, whose callbacks lead to the next level, a restart or a second chance.
 */
#include "game/flow/MatchFinishState.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GameManager.h"
#include "game/core/MatchManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/FailCanvasController.h"
#include "game/economy/SuccessCanvasController.h"
#include "game/flow/AfterMatch.h"
#include "game/flow/TrainingState.h"
#include "game/players/LeaderboardData.h"
#include "game/players/MatchScore.h"
#include "game/players/OpponentTeamManager.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/Ball.h"
#include "game/shooting/OpponentPlayer.h"
#include "game/shooting/ShootController.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/GameplayCanvas.h"
#include "game/ui/SoundManager.h"

namespace game {
namespace {

// Only a ball that is both marked as a success and still active is worth waiting for; a missed or
// finished one adds no delay.
bool ScoringBallInFlight(const UserPlayer* user) {
    const Ball* ball = user && user->ShootController ? user->ShootController->LastThrownBall() : nullptr;
    return ball && ball->IsSuccess && ball->IsActive;
}

} // namespace

void MatchFinishState::OnStateEnter(StateMachine& machine) {
    const float wait = ScoringBallInFlight(machine.UserPlayer) ? SCORING_BALL_WAIT : 0.0f;
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundManager::AudioType::Buzzer);

    const MatchScore score = CurrentMatchScore(machine);
    // Later points of the opponent do not count, whereas the user's are read again in ShowResult.
    // At 10-11 with a two-point ball in the air, the result is judged as 12-11.
    _opponentPointsAtBuzzer = score.opponent;
    // Noted now so that a win saved later does not depend on the opponent player still being
    // there.
    _defeatedOpponentId = machine.OpponentPlayer ? machine.OpponentPlayer->Opponent.id : 0;
    _winSaved = false;
    // Saved before the delays, so quitting before the result screen does not lose a win that
    // already stands.
    if (!MatchManager::IsPlayerLoseTheGame(score.user, score.opponent)) SaveWin();

    StateMachine* machinePtr = &machine;
    auto& tweens = engine::TweenSystem::Of(machine.GetRuntime());
    // The delays add up: first the wait for the ball, zero if there is none, then RESULT_DELAY
    // with the gameplay canvas hidden.
    tweens.DelayedCall(wait, [this, machinePtr, &tweens] {
        if (GameplayCanvas* canvas = GameplayCanvas::Instance()) canvas->Hide();
        tweens.DelayedCall(RESULT_DELAY, [this, machinePtr] { ShowResult(*machinePtr); }, true);
    }, true);
}

void MatchFinishState::OnStateUpdate(StateMachine& machine) {
    if (UserPlayer* user = machine.UserPlayer; user && user->PlayerExhaustController)
        user->PlayerExhaustController->DecreaseExhaustion();
}

void MatchFinishState::SaveWin() {
    if (_winSaved) return;
    // Guards the counter below: a match won at the buzzer reaches this method again from
    // ShowResult and must not add a second win.
    _winSaved = true;
    engine::Preferences* prefs = CurrentPreferences();
    if (!prefs) return;
    {
        auto group = prefs->GroupWrites(); // the defeat and the win count land together
        Opponent{.id = _defeatedOpponentId}.SetDefeated();
        prefs->SetInt(LeaderboardData::DefeatedOpponentCounterKey,
                      prefs->GetInt(LeaderboardData::DefeatedOpponentCounterKey, 0) + 1);
    }
    // A save point: the league's progress is on disk before anything else happens.
    prefs->Flush();
}

void MatchFinishState::ShowResult(StateMachine& machine) {
    // The state can be left during the delays; then no result is shown and neither match counter
    // moves.
    if (machine.CurrentState() != this) return;
    const int userPoints = CurrentMatchScore(machine).user;
    MatchManager* match = MatchManager::Instance();
    if (MatchManager::IsPlayerLoseTheGame(userPoints, _opponentPointsAtBuzzer)) {
        if (match) ++match->MatchesLost;
        ShowFailCanvas(userPoints, _opponentPointsAtBuzzer);
        return;
    }
    if (match) ++match->MatchesWon;
    SaveWin(); // a ball that was still in the air turned the match
    OpponentTeamManager* league = OpponentTeamManager::Instance();
    // The boss check comes after SaveWin, which records this defeat, and before SetCurrentTeam, so
    // it is made on the team in place before that call.
    if (league && league->GetCurrentOpponentTeam().bossDefeated() && machine.TrainingState)
        machine.TrainingState->ChallengeTime = true;
    if (league) league->SetCurrentTeam();
    ShowWinCanvas(userPoints, _opponentPointsAtBuzzer);
}

namespace {

// A missing player or missing statistics count as 0, so the screens can open without them.
int FieldGoals(const Player* player) { return player && player->PlayerStats ? player->PlayerStats->GetPlayerFG() : 0; }

} // namespace

void MatchFinishState::ShowFailCanvas(int userPoints, int opponentPoints) {
    engine::Log::Info("[EVENT] match_fail " + std::to_string(userPoints) + "-" + std::to_string(opponentPoints));
    auto restart = [] {
        if (GameManager::Instance) GameManager::Instance->RestartLevel();
    };
    FailCanvasController* canvas = FailCanvasController::Instance();
    // With no screen to wait for a tap, the level restarts at once and the game does not stall on
    // the finished match.
    if (!canvas) return restart();
    StateMachine* machine = StateMachine::Instance();
    canvas->OnSecondChanceTaken = [this, machine] {
        if (!machine) return;
        machine->SetMatchIntroState();
        // Handed to the fail screen's Show at the next loss, so the screen knows a second chance
        // was already taken; reaching the leaderboard stage clears it.
        IsSecondChance = true;
    };
    canvas->OnLeaderboardStage = [this] { IsSecondChance = false; };
    canvas->ShowLeaderboard = [] { ShowLeaderboardAfterMatch(false); };
    canvas->HideLeaderboard = [] { HideLeaderboard(); };
    canvas->Show(restart, IsSecondChance, userPoints, opponentPoints, FieldGoals(machine ? machine->UserPlayer : nullptr),
                 FieldGoals(machine ? machine->OpponentPlayer : nullptr));
}

void MatchFinishState::ShowWinCanvas(int userPoints, int opponentPoints) {
    engine::Log::Info("[EVENT] match_success " + std::to_string(userPoints) + "-" + std::to_string(opponentPoints));
    auto next = [] {
        if (GameManager::Instance) GameManager::Instance->SkipLevel();
    };
    SuccessCanvasController* canvas = SuccessCanvasController::Instance();
    // As with the fail screen, a missing canvas must not stop the game, so it moves straight on to
    // the next level.
    if (!canvas) return next();
    StateMachine* machine = StateMachine::Instance();
    canvas->ShowLeaderboard = [] { ShowLeaderboardAfterMatch(true); }; // the climb follows by itself
    canvas->HideLeaderboard = [] { HideLeaderboard(); };
    canvas->OnTeamDefeated = [] { OnWinRewardTaken(); };
    canvas->Show(next, userPoints, opponentPoints, FieldGoals(machine ? machine->UserPlayer : nullptr),
                 FieldGoals(machine ? machine->OpponentPlayer : nullptr));
}

} // namespace game
