// The win, fail and halftime screens through the real scene, with an ad service whose videos
// end as each case says: what each path pays, that a win pays exactly once whatever is tapped
// or reported twice, and where each screen leads.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextElement.h"
#include "game/core/GameManager.h"
#include "engine/ui/RectTransform.h"
#include "game/boosters/BoostManager.h"
#include "game/economy/Booster.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/FailCanvasController.h"
#include "game/economy/HalftimeCanvasController.h"
#include "game/economy/LevelEndMiniGameManager.h"
#include "game/economy/SuccessCanvasController.h"
#include "game/players/LeaderboardData.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/game/match/ScriptedAds.h"

#include <gtest/gtest.h>

namespace {

using namespace matchtest;

int Money() { return CurrencyManager::Instance()->GetMoneyAmount(); }

// Both parts matter: the tests meet buttons that are hidden, such as the plain reward in its first
// two seconds, and buttons that are shown but locked, such as the video button after a tap.
bool Usable(const engine::Button* button) {
    return button->GetGameObject().ActiveInHierarchy() && button->IsInteractable();
}

// The won-match screen of a 12 to 8 win, up and faded in, from training.
SuccessCanvasController& ShowWin(MatchGame& game) {
    game.StartTraining();
    // Calls the finish state directly, so no match has to be played to reach the screen.
    game.machine->MatchFinishState->ShowWinCanvas(12, 8);
    auto* win = SuccessCanvasController::Instance();
    // EXPECT and not ASSERT: a fatal assertion needs a function that returns void, and this one
    // returns the screen. The wait also uses up part of the screen's first two seconds.
    EXPECT_TRUE(game.Until([&] { return win->GetCanvasGroup()->Alpha() > 0.99f; }, 2.0f));
    return *win;
}

// Turns the needle itself and leaves the swing running, so a caller must read the result before
// the next frame or set the angle while the needle is stopped.
void PointNeedleAt(SuccessCanvasController& win, float degrees) {
    win.m_levelEndMiniGameManager->Indicator->GetGameObject().GetTransform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

TEST(WinScreen, TheBaseRewardComesFromTheRewardListByWinsOrFromTheLeagueCategory) {
    // With three amounts, wins 1, 2 and 3 pick 200, 300 and 400, and win 4 stays on the last one.
    // A list with an entry that is no number is not used in part: after 2 wins 500 is expected,
    // not 200.
    struct Case {
        const char* list;
        int wins;     // counted by the match finish before the screen shows
        int category; // the user's league category
        int reward;
    } const cases[] = {
        {"200,300,400", 1, 1, 200}, {"200,300,400", 2, 1, 300}, {"200,300,400", 3, 1, 400},
        {"200,300,400", 4, 1, 400}, {"200,lots", 2, 1, 500},     {"", 5, 3, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " after " + std::to_string(c.wins));
        MatchOptions options;
        // A case without a list leaves the remote value unset, which is how the league category
        // comes to decide.
        if (*c.list) options.remote["match_success_reward_amounts_v1.0"] = c.list;
        MatchGame game(options);
        game.StartTraining();
        // The count and the category must be in place before ShowWinCanvas, because the amount and
        // the button text are checked right after it with no frame in between.
        game.preferences->SetInt(LeaderboardData::DefeatedOpponentCounterKey, c.wins);
        game.UserStats().PlayerCategory = c.category;
        game.machine->MatchFinishState->ShowWinCanvas(12, 8);
        auto* win = SuccessCanvasController::Instance();
        EXPECT_EQ(win->ResourceAmount(), c.reward);
        EXPECT_EQ(std::string(win->m_getButtonText->Text()), "GET <sprite=\"cash\" index=0> +" + std::to_string(c.reward));
        // The screen reads the count; the win itself was counted once, by the match finish.
        EXPECT_EQ(game.preferences->GetInt(LeaderboardData::DefeatedOpponentCounterKey), c.wins);
    }
}

TEST(WinScreen, EachNeedleAngleGivesTheMultiplierOfTheLabelWhoseRangeHoldsIt) {
    MatchGame game;
    SuccessCanvasController& win = ShowWin(game);
    // Labels (45,27] x2, (27,9] x3, (9,-9] x5, (-9,-27] x3, (-27,-46] x2: an upper bound
    // belongs to its label, a lower bound to the next one.
    const struct {
        // 27 is the upper bound of the x3 label and so gives 3, while -27 has left the second x3
        // label and gives 2. 60 and -60 lie outside all labels and give 1, so the base reward is
        // never multiplied by zero.
        float angle;
        int multiplier;
    } cases[] = {{45, 2}, {30, 2}, {27, 3}, {10, 3}, {9, 5}, {0, 5}, {-9, 3}, {-27, 2}, {-45, 2}, {60, 1}, {-60, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // No frame runs between setting the angle and reading the multiplier, so the swing can't
        // move the needle away.
        PointNeedleAt(win, c.angle);
        EXPECT_EQ(win.m_levelEndMiniGameManager->GetMultiplier(), c.multiplier);
    }
    // The needle swings end to end and back, and each frame the texts show its multiplier.
    win.m_levelEndMiniGameManager->IndicatorPlay();
    // Both start beyond the opposite end of the swing, so the first frame replaces them. The 150
    // frames cover 2.5 seconds.
    float lowest = 90.0f, highest = -90.0f;
    for (int frame = 0; frame < 150; ++frame) {
        game.Seconds(1.0f / 60.0f);
        const float angle = win.m_levelEndMiniGameManager->NeedleAngle();
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
        // Read after the frame has run, so the texts are compared with the needle position they
        // were written for. At x3 and a base of 200 they must read "x3" and "+600".
        const int m = win.m_levelEndMiniGameManager->GetMultiplier();
        EXPECT_EQ(std::string(win.m_rewardedMultiplierText->Text()), "x" + std::to_string(m));
        EXPECT_EQ(std::string(win.m_rewardedAmountText->Text()),
                  "<sprite=\"cash\" index=0> +" + std::to_string(m * win.ResourceAmount()));
    }
    // Frames sample the swing and need not land on its very ends, so 40 degrees is enough. That is
    // well inside the outer x2 labels, which begin at 27.
    EXPECT_LT(lowest, -40.0f);
    EXPECT_GT(highest, 40.0f);
}

TEST(WinScreen, ThePlainRewardShowsAfterTwoSecondsAndPaysOnceHoweverOftenItIsTapped) {
    MatchGame game;
    SuccessCanvasController& win = ShowWin(game);
    // Read before the first tap, so a payment made by the tap on the still hidden button would
    // show up in the final sum as well.
    const int before = Money();
    int levelLoads = 0;
    engine::Connection loads = GameManager::OnLevelLoaded.Connect([&] { ++levelLoads; });
    game.Tap(*win.m_getButton);
    EXPECT_FALSE(win.m_getButton->GetGameObject().ActiveInHierarchy()) << "not during the first 2 seconds";
    ASSERT_TRUE(game.Until([&] { return Usable(win.m_getButton); }, 2.5f));
    // None of these taps waits for the one before it to take effect, so the first must close both
    // paths at once. The 3 seconds that follow leave time for a late second payment or level load
    // to show.
    for (int i = 0; i < 3; ++i) game.Tap(*win.m_getButton);
    game.Tap(*win.m_rewardedButton); // the other path is closed too
    game.Seconds(3.0f);
    EXPECT_EQ(Money(), before + win.ResourceAmount());
    EXPECT_EQ(win.RewardsPaid(), 1);
    EXPECT_EQ(levelLoads, 1) << "one way on to the next level, not one per tap";
    EXPECT_FALSE(win.IsShown());
}

TEST(WinScreen, AFinishedVideoPaysTheFrozenMultiplierOnceAndTheOtherResultsPayNothing) {
    for (const VideoOutcome& c : VIDEO_OUTCOMES) {
        SCOPED_TRACE(c.name);
        ScriptedAds ads;
        c.Script(ads);
        // Must come after Script, which sets a result. Without one, ShowRewarded only counts and
        // reports the opening, and the video stays up until End is called below.
        ads.nextResult = std::nullopt; // held open: the needle is set while the video plays
        MatchGame game({.ads = &ads});
        SuccessCanvasController& win = ShowWin(game);
        // Kept now because the finished video changes ResourceAmount itself: a base of 200 reads
        // 1000 afterwards.
        const int base = win.ResourceAmount();
        const int before = Money();
        game.Tap(*win.m_rewardedButton);
        EXPECT_FALSE(win.m_rewardedButton->IsInteractable());
        EXPECT_FALSE(win.m_levelEndMiniGameManager->IsActive()) << "the needle stops where it is";
        // An available video must be up once the delay has passed, and the extra 0.1 seconds keeps
        // the check off the exact frame. When no video is ready there is nothing to end, and the
        // same wait leads to the unfinished branch.
        game.Seconds(SuccessCanvasController::REWARDED_DELAY + 0.1f);
        if (c.available) {
            ASSERT_EQ(ads.shown, 1);
            // Set after the tap and before the result, so the x5 expected below shows that the
            // multiplier is read from the stopped needle when the video ends, not at the tap.
            PointNeedleAt(win, 0.0f); // x5
            game.Tap(*win.m_rewardedButton); // taps while the video is up do nothing
            ads.End(c.result);
            // If this were taken as a new result, the amount could be multiplied again, to 25
            // times the base, or be paid twice.
            ads.End(c.result); // a second report of the same video
        }
        game.Seconds(0.2f);
        if (!c.finished) {
            EXPECT_TRUE(win.m_rewardedButton->IsInteractable()) << "the button is offered again";
            EXPECT_TRUE(win.m_levelEndMiniGameManager->IsActive()) << "the needle swings again";
            // Long enough for a wrong payment or a wrong exit to happen before the money and the
            // screen are checked.
            game.Seconds(3.0f);
            EXPECT_EQ(Money(), before);
            EXPECT_TRUE(win.IsShown());
            continue;
        }
        EXPECT_EQ(win.ResourceAmount(), 5 * base);
        // The plain reward must be closed after the video has paid, or the win would pay on both
        // paths.
        game.Tap(*win.m_getButton);
        game.Seconds(3.0f);
        EXPECT_EQ(Money(), before + 5 * base);
        EXPECT_EQ(win.RewardsPaid(), 1);
        EXPECT_FALSE(win.IsShown());
        EXPECT_TRUE(game.In(game.machine->TrainingIntroState.get()));
    }
}

// ---- the lost-match screen

FailCanvasController& ShowLoss(MatchGame& game) {
    game.StartTraining();
    game.machine->MatchFinishState->ShowFailCanvas(6, 8);
    auto* fail = FailCanvasController::Instance();
    EXPECT_TRUE(game.Until([&] { return fail->GetCanvasGroup()->Alpha() > 0.99f; }, 2.0f));
    return *fail;
}

TEST(FailScreen, TheSecondChanceRunsOutIntoTheLeaderboardStageAndItsButtonLeadsToTraining) {
    MatchGame game;
    // A raised flag marks the loss of a replay and skips the second chance, so it has to be down
    // before the screen opens.
    game.machine->MatchFinishState->IsSecondChance = false;
    FailCanvasController& fail = ShowLoss(game);
    EXPECT_TRUE(fail.IsSecondChanceStage());
    EXPECT_FALSE(fail.m_backToTraining->GetGameObject().ActiveInHierarchy());
    // Stops half a second before the end to show that the stage lasts its full time. The wait of
    // up to one second below then covers the moment it runs out.
    game.Seconds(fail.m_secondChanceDuration - 0.5f);
    EXPECT_TRUE(fail.IsSecondChanceStage());
    // The fill is the share of time left: half a second of a 5 second countdown would be 0.1.
    EXPECT_LT(fail.m_secondChanceTimer->FillAmount(), 0.2f);
    ASSERT_TRUE(game.Until([&] { return fail.IsLeaderboardStage(); }, 1.0f));
    EXPECT_FALSE(fail.m_secondChanceButton->GetGameObject().ActiveInHierarchy());
    ASSERT_TRUE(Usable(fail.m_backToTraining));
    game.Tap(*fail.m_backToTraining);
    game.Tap(*fail.m_backToTraining);
    EXPECT_TRUE(game.Until([&] { return game.In(game.machine->TrainingIntroState.get()); }, 1.0f));
}

TEST(FailScreen, AFinishedVideoReplaysTheMatchAndTheReplaysLossGoesStraightToTheLeaderboard) {
    ScriptedAds ads;
    MatchGame game({.ads = &ads});
    FailCanvasController& fail = ShowLoss(game);
    // The service's default result is Finished and is reported inside ShowRewarded, so the replay
    // is checked directly after the tap.
    game.Tap(*fail.m_secondChanceButton);
    EXPECT_TRUE(game.In(game.machine->MatchIntroState.get()));
    EXPECT_TRUE(game.machine->MatchFinishState->IsSecondChance);
    EXPECT_EQ(fail.SecondChancesTaken(), 1);
    game.Seconds(0.5f);
    EXPECT_FALSE(fail.IsShown());

    // Stands for losing the replay. The flag is still up from the video, so the offer is passed
    // over and a player can't chain second chances.
    game.machine->MatchFinishState->ShowFailCanvas(6, 8);
    EXPECT_TRUE(fail.IsLeaderboardStage());
    EXPECT_FALSE(fail.IsSecondChanceStage());
    EXPECT_FALSE(game.machine->MatchFinishState->IsSecondChance) << "cleared when the leaderboard stage opens";
}

TEST(FailScreen, AVideoThatDoesNotFinishLeavesTheChanceOpenAndTheStageStillMovesOn) {
    for (const VideoOutcome& c : VIDEO_OUTCOMES) {
        if (c.finished) continue; // the replay, above
        SCOPED_TRACE(c.name);
        ScriptedAds ads;
        c.Script(ads);
        MatchGame game({.ads = &ads});
        FailCanvasController& fail = ShowLoss(game);
        // Uses up part of the countdown, so that the time left differs from a full one.
        game.Seconds(1.0f);
        // Turns the share into seconds: a fill of 0.8 on a 5 second countdown leaves 4.
        const float left = fail.m_secondChanceTimer->FillAmount() * fail.m_secondChanceDuration;
        game.Tap(*fail.m_secondChanceButton);
        EXPECT_EQ(ads.shown, c.available ? 1 : 0);
        // Not ready: the countdown never stopped. Started and ended: a new, shorter one.
        const float stageSeconds = c.available ? FailCanvasController::RETRY_GRACE : left;
        EXPECT_FALSE(game.In(game.machine->MatchIntroState.get()));
        EXPECT_EQ(fail.SecondChancesTaken(), 0);
        EXPECT_TRUE(Usable(fail.m_secondChanceButton)) << "offered again";
        // Half a second short of the expected end the offer must still stand, and within the next
        // second it must be gone. This catches a countdown that ends early as well as one that
        // stays stopped after the video.
        game.Seconds(stageSeconds - 0.5f);
        EXPECT_TRUE(fail.IsSecondChanceStage());
        EXPECT_TRUE(game.Until([&] { return fail.IsLeaderboardStage(); }, 1.0f)) << "never a dead end";
    }
}

// ---- halftime

TEST(HalftimeScreen, OnlyAFinishedVideoStartsTheOfferedBoostAndEitherWayTheMatchGoesOn) {
    for (const VideoOutcome& c : VIDEO_OUTCOMES) {
        SCOPED_TRACE(c.name);
        ScriptedAds ads;
        c.Script(ads);
        MatchGame game({.ads = &ads});
        game.skipHalftimeOffer = false;
        game.EnterMatch();
        auto* halftime = HalftimeCanvasController::Instance();
        // The first part of the match has to play out before the offer comes, hence the long
        // limit. Waiting for the fade as well makes sure the taps meet a screen that is fully up.
        ASSERT_TRUE(game.Until([&] { return halftime->IsShown() && halftime->GetCanvasGroup()->Alpha() > 0.99f; }, 20.0f));
        EXPECT_TRUE(game.In(game.machine->HalfTimeState.get()));
        // Chosen before the taps, so the checks below look at the booster that was on offer when
        // the player claimed it.
        Booster* offered = halftime->IsStaminaOffer() ? BoostManager::Instance()->StaminaBooster()
                                                      : BoostManager::Instance()->AccuracyBooster();
        EXPECT_TRUE(halftime->IsStaminaOffer()) << "a fresh install is offered the drink first";
        game.Tap(*halftime->ClaimBoosterButton);
        // With a finished video the first tap has already settled the offer, so this one must not
        // start the boost again: TimesStarted stays at 1.
        game.Tap(*halftime->ClaimBoosterButton);
        game.Seconds(1.0f);
        if (c.finished) {
            EXPECT_EQ(offered->TimesStarted(), 1);
            EXPECT_TRUE(Booster::IsCurrentlyBoosted());
            EXPECT_TRUE(game.In(game.machine->MatchState.get()));
            continue;
        }
        EXPECT_EQ(offered->TimesStarted(), 0);
        EXPECT_TRUE(game.In(game.machine->HalfTimeState.get())) << "the offer stays until skipped";
        ASSERT_TRUE(Usable(halftime->SkipButton));
        // Without a finished video, skipping is the way back into the match, and it starts no
        // boost.
        game.Tap(*halftime->SkipButton);
        EXPECT_TRUE(game.In(game.machine->MatchState.get()));
    }
}

} // namespace
