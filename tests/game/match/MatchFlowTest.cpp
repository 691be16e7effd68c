// The timed match through the real scene: clock and halftime, the buzzer and the winner, the
// league and difficulty moving on, and the win on disk before any screen.
#include "engine/storage/Preferences.h"
#include "game/core/GameManager.h"
#include "game/players/DifficultyManager.h"
#include "game/players/LeaderboardData.h"
#include "game/players/OpponentTeamManager.h"
#include "game/shooting/AIRestTimingController.h"
#include "game/shooting/AIShootTimingController.h"
#include "game/ui/GameplayCanvas.h"
#include "game/network/RemoteLobbyCanvasController.h"
#include "game/ui/HoldToPlayCanvasController.h"
#include "game/ui/MatchProgressBarUiController.h"
#include "game/economy/FailCanvasController.h"
#include "game/economy/SuccessCanvasController.h"
#include "game/ui/TrainingCanvasController.h"
#include "game/ui/ZentoTMP.h"
#include "tests/game/match/MatchFixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace matchtest;

std::string TimerText() { return GameplayCanvas::Instance()->m_timer->Text(); }

// Real seconds of match play (halftime not counted) until halftime and until the buzzer.
struct ClockRun {
    float toHalftime = 0.0f, toBuzzer = 0.0f;
    float clockAtHalftime = 0.0f;
    int halftimes = 0;
    std::string textAtIntro;
};

ClockRun PlayOut(float frameSeconds) {
    MatchGame game({.frameSeconds = frameSeconds});
    ClockRun run;
    game.StartTraining();
    game.EnterMatchIntro();
    run.textAtIntro = TimerText();
    game.Hold();
    float played = 0.0f;
    for (long long frame = 0; frame < game.Frames(60.0f); ++frame) {
        State* before = game.machine->CurrentState();
        if (before == game.machine->MatchState.get()) played += frameSeconds; // this frame runs the clock
        game.StepWith([&](engine::Input& input) { input.OnPointerUp(MatchGame::COURT); });
        State* now = game.machine->CurrentState();
        if (now != before && now == game.machine->HalfTimeState.get()) {
            ++run.halftimes;
            run.toHalftime = played;
            run.clockAtHalftime = game.Clock().RealMatchTimer();
        }
        if (now == game.machine->MatchFinishState.get()) {
            run.toBuzzer = played;
            break;
        }
    }
    return run;
}

TEST(Versus, CardsNameBothPlayersAndColourTheBetterValueAndTheStripShowsTheTeamsProgress) {
    MatchGame game;
    Opponent{.id = 11}.SetDefeated(); // the first opponent of the first team is beaten
    OpponentTeamManager::Instance()->SetCurrentTeam();
    game.machine->SetTrainIntroState(); // a new level, with the next opponent in it
    game.StartTraining();
    game.machine->SetVersusState();
    auto* versus = VersusCanvasController::Instance();
    ASSERT_TRUE(game.Until([&] { return versus->IsShown() && versus->GetCanvasGroup()->Alpha() > 0.99f; }, 5.0f));
    EXPECT_EQ(versus->m_userInfo.m_nameText->Text(), "YOU");
    EXPECT_EQ(versus->m_userInfo.m_levelText->Text(), "Rookie1");
    EXPECT_EQ(versus->m_opponentInfo.m_nameText->Text(), game.OpponentStats().PlayerName);
    EXPECT_EQ(versus->m_teamName->Text(), OpponentTeamManager::Instance()->CurrentTeamData().name);
    // The user (accuracy 49, stamina 24) against the second opponent's base values.
    const Opponent& next = OpponentTeamManager::Instance()->GetCurrentOpponent();
    EXPECT_EQ(next.id, 12);
    EXPECT_EQ(versus->m_accuracyHolder.m_opponentText->Text(), std::to_string(next.stats.accuracy));
    EXPECT_EQ(versus->m_staminaHolder.m_opponentText->Text(), std::to_string(next.stats.stamina));
    const bool userMoreAccurate = game.UserStats().ShootAccuracy > next.stats.accuracy;
    EXPECT_EQ(versus->m_accuracyHolder.m_playerText->Color(),
              userMoreAccurate ? VersusCanvasController::BETTER : VersusCanvasController::WORSE);
    EXPECT_EQ(versus->m_accuracyHolder.m_opponentText->Color(),
              userMoreAccurate ? VersusCanvasController::WORSE : VersusCanvasController::BETTER);
    auto* progress = MatchProgressBarUiController::Instance();
    ASSERT_TRUE(progress->IsShown());
    EXPECT_TRUE(progress->ProgressComponents[0].CompletedIcon->ActiveSelf());
    EXPECT_FALSE(progress->ProgressComponents[0].CurrentPlayer->ActiveSelf());
    EXPECT_FALSE(progress->ProgressComponents[1].CompletedIcon->ActiveSelf());
    EXPECT_TRUE(progress->ProgressComponents[1].CurrentPlayer->ActiveSelf());
    // Keep training goes back without a match, the opponent to its place beside the court.
    game.Tap(*versus->m_keepTrainingButton);
    EXPECT_TRUE(game.In(game.machine->TrainingState.get()));
    const glm::vec3 aside = game.data.levels.trainLevel.opponentDataHolder.position;
    EXPECT_LT(glm::distance(game.Opponent().GetTransform().Position(), aside), 1e-3f);
}

TEST(Versus, WonMatchesNameTheUsersCategoryOnTheCardAndTheTrainingScreen) {
    struct Case {
        int wins;
        const char* card;
        const char* league;
    } const cases[] = {{0, "Rookie1", "Rookie V"}, {2, "Rookie2", "Rookie IV"}, {8, "Rookie5", "Rookie I"}, {11, "Regular1", "Regular V"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wins);
        MatchGame game;
        game.preferences->SetInt(LeaderboardData::DefeatedOpponentCounterKey, c.wins);
        game.machine->SetTrainIntroState(); // the user player is made again and reads its category
        game.StartTraining();
        auto* training = TrainingCanvasController::Instance();
        training->SetLeagueName();
        EXPECT_EQ(training->m_leagueName->Text(), c.league);
        game.machine->SetVersusState();
        EXPECT_EQ(VersusCanvasController::Instance()->m_userInfo.m_levelText->Text(), c.card);
    }
}

TEST(MatchClock, TwelveMinutesRunOverTheMatchLengthWithOneHalftimeAtAnyFrameRate) {
    for (float frameSeconds : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 24.0f}) {
        SCOPED_TRACE(frameSeconds);
        const ClockRun run = PlayOut(frameSeconds);
        EXPECT_EQ(run.textAtIntro, "12 : 00");
        EXPECT_EQ(run.halftimes, 1);
        EXPECT_NEAR(run.toHalftime, 10.0f, frameSeconds + 1e-3f);
        EXPECT_NEAR(run.clockAtHalftime, 360.0f, 720.0f / 20.0f * frameSeconds + 1e-3f);
        EXPECT_NEAR(run.toBuzzer, 20.0f, frameSeconds + 1e-3f) << "halftime does not count";
    }
}

TEST(MatchClock, APauseStopsTheClockAndTheBuzzerShowsZero) {
    MatchGame game;
    game.EnterMatch();
    game.Seconds(2.0f);
    const float before = game.Clock().RealMatchTimer();
    GameManager::Instance->PauseGame(true);
    game.Seconds(2.0f);
    EXPECT_FLOAT_EQ(game.Clock().RealMatchTimer(), before);
    GameManager::Instance->PauseGame(false);
    ASSERT_TRUE(game.Until([&] { return game.In(game.machine->MatchFinishState.get()); }, 40.0f));
    EXPECT_EQ(game.Clock().RealMatchTimer(), 0.0f);
    EXPECT_EQ(TimerText(), "00 : 00");
    // The next intro starts from 12:00 again, with halftime still to come.
    game.machine->SetMatchIntroState();
    EXPECT_EQ(TimerText(), "12 : 00");
    EXPECT_FALSE(game.Clock().IsAlreadyPassHalftime());
}

TEST(MatchClock, HalftimeOfferAlternatesFromAFreshInstall) {
    gametest::TempFolder folder;
    engine::Preferences prefs(folder.Path());
    const bool expected[] = {true, false, true, false};
    for (bool offer : expected) EXPECT_EQ(HalfTimeState::NextBoosterOffer(&prefs), offer);
}

// Plays a match to the buzzer with the opponent stopped and both scores set just before it.
struct Result {
    bool win;
    std::string title;
    int defeatedFlag, wins;
    Difficulties difficulty;
    int nextOpponent;
};

Result Finish(MatchGame& game, int userPoints, int opponentPoints) {
    game.EnterMatch();
    game.Opponent().AIShootTimingController->EndShootLoop();
    game.Opponent().AIRestTimingController->SetEnabled(false);
    game.Opponent().AIRestTimingController->StopRest();
    const int opponentId = game.Opponent().Opponent.id;
    EXPECT_TRUE(game.Until([&] {
        if (!game.In(game.machine->MatchState.get())) return false;
        game.UserStats().MatchPoint = userPoints;
        game.OpponentStats().MatchPoint = opponentPoints;
        game.Opponent().AIShootTimingController->EndShootLoop(); // halftime's exit restarts nothing, but be sure
        return game.Clock().RealMatchTimer() < 30.0f;
    }, 40.0f));
    EXPECT_TRUE(game.Until([&] { return game.In(game.machine->MatchFinishState.get()); }, 5.0f));
    auto* win = SuccessCanvasController::Instance();
    auto* loss = FailCanvasController::Instance();
    EXPECT_TRUE(game.Until([&] { return win->IsShown() || loss->IsShown(); }, 5.0f));
    const std::string title = win->IsShown() ? "won" : "lost";
    return {win->IsShown(), title,
            game.preferences->GetInt("Defeated_OpponentId_" + std::to_string(opponentId)),
            game.preferences->GetInt(LeaderboardData::DefeatedOpponentCounterKey),
            DifficultyManager::Instance()->CurrentDifficulty(), OpponentTeamManager::Instance()->GetCurrentOpponent().id};
}

TEST(MatchResult, TheUserWinsUnlessBehindAndAWinMovesTheLeagueAndDifficultyOn) {
    struct Case {
        const char* name;
        int user, opponent;
        bool win;
        Difficulties difficulty;
        int nextOpponent;
    } const cases[] = {
        {"ahead", 12, 8, true, Difficulties::Medium, 12},
        {"tied", 10, 10, true, Difficulties::Medium, 12},
        {"behind", 6, 8, false, Difficulties::Easy, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchGame game;
        const Result result = Finish(game, c.user, c.opponent);
        EXPECT_EQ(result.win, c.win) << result.title;
        EXPECT_EQ(result.defeatedFlag, c.win ? 1 : 0);
        EXPECT_EQ(result.wins, c.win ? 1 : 0);
        EXPECT_EQ(result.difficulty, c.difficulty);
        EXPECT_EQ(result.nextOpponent, c.nextOpponent);
        EXPECT_EQ(c.win ? game.Clock().MatchesWon : game.Clock().MatchesLost, 1);

        // The plain reward or, after the second chance ran out, the back button leads to
        // training, where the league box shows the beaten opponent.
        engine::Button* leave = c.win ? SuccessCanvasController::Instance()->m_getButton
                                      : FailCanvasController::Instance()->m_backToTraining;
        ASSERT_TRUE(game.Until([&] { return leave->GetGameObject().ActiveInHierarchy() && leave->IsInteractable(); }, 8.0f));
        game.Seconds(0.3f);
        game.Tap(*leave);
        ASSERT_TRUE(game.Until([&] { return game.In(game.machine->TrainingIntroState.get()); }, 3.0f));
        auto* training = TrainingCanvasController::Instance();
        training->SetProgress();
        EXPECT_EQ(training->m_progressList[0]->ActiveSelf(), c.win);
        EXPECT_FALSE(training->m_progressList[1]->ActiveSelf());
    }
}

TEST(MatchResult, AScoringBallInTheAirAtTheBuzzerDelaysTheResultAndStillCounts) {
    MatchGame game;
    game.EnterMatch();
    game.Opponent().AIShootTimingController->EndShootLoop();
    game.Opponent().AIRestTimingController->SetEnabled(false);
    game.Opponent().AIRestTimingController->StopRest();
    const int perShot = game.UserStats().PointPerShoot;
    // Half a real second before the buzzer, one basket behind, the user lets a perfect shot go.
    ASSERT_TRUE(game.Until([&] {
        if (game.In(game.machine->MatchState.get())) {
            game.UserStats().MatchPoint = 10 - perShot;
            game.OpponentStats().MatchPoint = 10;
        }
        return game.In(game.machine->MatchState.get()) && game.Clock().RealMatchTimer() < 18.0f;
    }, 40.0f));
    game.machine->UserPlayer->ShootController->InternalShoot(*game.machine, false, true);
    ASSERT_TRUE(game.Until([&] { return game.In(game.machine->MatchFinishState.get()); }, 2.0f));
    auto* result = SuccessCanvasController::Instance();
    game.Seconds(1.5f);
    EXPECT_FALSE(result->IsShown()) << "the result waits for the ball";
    ASSERT_TRUE(game.Until([&] { return result->IsShown(); }, 3.0f));
    EXPECT_EQ(game.UserStats().MatchPoint, 10);
    EXPECT_FALSE(FailCanvasController::Instance()->IsShown());
}

TEST(MatchResult, AWinIsOnDiskWhenTheProcessIsKilledRightAfterTheBuzzer) {
    gametest::TempFolder folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        MatchGame game({.folder = folder.Path()});
        game.EnterMatch();
        game.Until([&] {
            if (game.In(game.machine->MatchState.get())) {
                game.UserStats().MatchPoint = 50; // far ahead of anything the opponent scores
            }
            return game.In(game.machine->MatchFinishState.get());
        }, 40.0f);
        std::raise(SIGKILL); // no clean shutdown: nothing more reaches the disk
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not reach the buzzer";
    engine::Preferences prefs(folder.Path());
    EXPECT_EQ(prefs.GetInt("Defeated_OpponentId_11"), 1);
    EXPECT_EQ(prefs.GetInt(LeaderboardData::DefeatedOpponentCounterKey), 1);
}

// An intro left before its hold (a shared link during the training intro, a server lost during
// the remote match's intro) takes its prompt away, and the next hold belongs to the new state
// only: the old intro's hold must not switch states behind its back.
TEST(IntroLeftBeforeItsHold, PromptGoesAndTheNextHoldBelongsToTheNewState) {
    struct Case {
        const char* what;
        bool fromTraining; // else from the remote match's intro
    };
    for (const Case c : {Case{"link during the training intro", true}, Case{"server lost in the remote intro", false}}) {
        SCOPED_TRACE(c.what);
        MatchGame game;
        StateMachine& machine = *game.machine;
        State* expected = nullptr;
        if (c.fromTraining) {
            ASSERT_TRUE(game.Until([&] { return game.In(machine.TrainingIntroState.get()); }));
            game.Seconds(0.3f);
            machine.SetRemoteVersusState();
            expected = machine.RemoteVersusState.get();
        } else {
            game.StartTraining();
            machine.SetRemoteMatchIntroState();
            game.Seconds(0.5f);
            machine.SetTrainIntroState(); // the end screen's TRAINING
            game.Seconds(0.3f);
            expected = machine.TrainingState.get();
        }
        game.Seconds(0.5f);
        if (c.fromTraining) {
            EXPECT_FALSE(HoldToPlayCanvasController::Instance()->IsShown());
        }
        game.Hold();
        game.Seconds(0.2f);
        game.Let();
        EXPECT_EQ(machine.CurrentState(), expected) << machine.CurrentState()->Name();
    }
}

// The online end screen when the server goes away: over a match it says so, with only the
// way back to training; over a result already shown it keeps the result and drops the rematch.
TEST(OnlineEndScreen, ServerLostShowsWhyOrKeepsTheResultWithoutReplay) {
    struct Case {
        const char* what;
        bool resultUp;
        const char* title;
    };
    for (const Case c : {Case{"during the match", false, "CONNECTION LOST"}, Case{"over the result", true, "MATCH OVER"}}) {
        SCOPED_TRACE(c.what);
        MatchGame game;
        game.StartTraining();
        auto* end = RemoteGameEndCanvasController::Instance();
        if (c.resultUp) {
            end->Show(*game.machine);
            game.Seconds(0.4f);
        }
        end->ShowConnectionLost(*game.machine, "the game server went away");
        game.Seconds(0.4f);
        EXPECT_TRUE(end->IsShown());
        EXPECT_EQ(end->m_titleLabel->Text(), c.title);
        if (!c.resultUp) {
            EXPECT_EQ(end->m_resultLabel->Text(), "The game server went away");
        }
        EXPECT_FALSE(end->_replayButton->GetGameObject().ActiveInHierarchy()) << "no rematch without a server";
        game.Tap(*end->m_trainButton);
        EXPECT_TRUE(game.Until([&] { return game.In(game.machine->TrainingIntroState.get()); }, 2.0f));
    }
}

} // namespace
