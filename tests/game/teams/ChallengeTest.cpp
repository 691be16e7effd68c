// The zone challenge in the real scene: the offer after a boss, the money of a series of
// baskets and misses, the end on the third miss of a zone or the last zone, collecting once,
// retrying for nothing, and a kill that neither pays twice nor loses what was collected.
#include "TeamsFixture.h"

#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "game/economy/ChallengeCanvases.h"
#include "game/economy/ChallengeManager.h"
#include "game/economy/CurrencyManager.h"
#include "game/flow/KorvanChallengeState.h"
#include "game/players/PlayerStats.h"
#include "game/players/FigureBuilder.h"
#include "game/shooting/Ball.h"
#include "game/shooting/Basket.h"
#include "game/shooting/ShootInputController.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/HoldToPlayCanvasController.h"

#include <gtest/gtest.h>


namespace teamstest {
namespace {

// The cast is unchecked: it holds only while the next challenge's state is a KorvanChallengeState.
// The state is looked up on each call because every test builds its own game.
KorvanChallengeState& Challenge() {
    return static_cast<KorvanChallengeState&>(*ChallengeManager::Instance()->GetNextChallenge()->m_challengeState);
}
ChallengeOverCanvasController& Over() { return *ChallengeOverCanvasController::Instance(); }
int Money() { return CurrencyManager::Instance()->GetMoneyAmount(); }

// Into the challenge straight from training, as the offer's video does.
void StartChallenge(MatchGame& game) {
    game.StartTraining();
    ChallengeManager::Instance()->GetNextChallenge()->LoadChallenge();
    // A failed ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_TRUE(game.In(&Challenge()));
    game.Seconds(0.3f);
}

// Baskets and misses as the basket reports them: S a basket, P a perfect one, F a miss.
void Play(MatchGame& game, std::string_view shots) {
    for (char shot : shots) {
        // Any letter other than F counts as a basket, and only P reports it as perfect.
        if (shot == 'F')
            Basket::OnPointFail();
        else
            Basket::OnPointSuccess(shot == 'P');
        game.Seconds(0.05f);
    }
}

TEST(ZoneChallenge, BasketsPayTheIncomeTimesTheZoneAndTheThirdMissOfAZoneEndsIt) {
    // A basket in zone n pays n incomes, twice that if perfect, and moves the user on a zone. So
    // PSS pays 2 + 2 + 3 = 7 incomes. SFSFSFSF has four misses and goes on, since no zone saw
    // three, while SFFSFFF ends in the third zone with 1 + 2 = 3 incomes.
    const struct {
        const char* shots;
        int incomes; // the money in basket incomes
        int passed;
        bool over;
    } cases[] = {
        {"SSS", 1 + 2 + 3, 3, false},
        {"PSS", 2 + 2 + 3, 3, false},
        {"FF", 0, 0, false},
        {"FFF", 0, 0, true},
        {"SFFSFFF", 1 + 2, 2, true},  // a basket resets the zone's misses
        {"SFSFSFSF", 1 + 2 + 3 + 4, 4, false},
        {"SSSSSSS", 1 + 2 + 3 + 4 + 5 + 6 + 7, 7, true},
        {"FFFSS", 0, 0, true},        // nothing counts once it is over
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shots);
        // A fresh game for each row, so zones, misses and money start from nothing.
        MatchGame game;
        StartChallenge(game);
        const int income = game.UserStats().InComePerShoot;
        // With an income of zero every money check below would hold whatever the challenge paid.
        ASSERT_GT(income, 0);
        const int balance = Money();
        Play(game, c.shots);
        EXPECT_EQ(Challenge().ChallengeMoney(), c.incomes * income);
        EXPECT_EQ(Challenge().SuccessCount(), c.passed);
        EXPECT_EQ(Challenge().IsOver(), c.over);
        // Time for the end screen to appear, or for a wrongly opened one to show itself in the
        // rows that are not over.
        game.Seconds(0.5f);
        EXPECT_EQ(Over().IsShown(), c.over);
        EXPECT_EQ(Money(), balance) << "nothing is paid before collect";
        if (c.over) {
            EXPECT_EQ(Over().Money(), c.incomes * income);
            EXPECT_EQ(Over().Multiplier(), c.passed);
            // All seven zones passed leaves nothing to try again for, so that button is hidden.
            EXPECT_EQ(Over().m_rewardedButton->GetGameObject().ActiveSelf(), c.passed != 7) << "try again unless every zone is passed";
        }
    }
}

// The prompt waits for the first hold, and that same press is the first throw.
TEST(ZoneChallenge, ThePromptStaysUntilTheFirstHoldWhichIsAlsoTheFirstShot) {
    MatchGame game;
    StartChallenge(game);
    auto* prompt = HoldToPlayCanvasController::Instance();
    EXPECT_TRUE(prompt->IsShown());
    int shots = 0;
    engine::Connection counted = game.machine->UserPlayer->ShootInputController->ShootStarted.Connect([&] { ++shots; });
    // A single press does both jobs: the prompt has to be gone while the finger is still down, and
    // letting go must leave exactly one shot counted, with no second press.
    game.Hold();
    game.Seconds(0.4f);
    EXPECT_FALSE(prompt->IsShown());
    EXPECT_TRUE(KorvanChallengeCanvas::Instance()->IsShown());
    game.Let();
    game.Seconds(0.1f);
    EXPECT_EQ(shots, 1);
}

TEST(ZoneChallenge, EveryZoneHasAMarkerOnItsSpotWithItsMultiplier) {
    MatchGame game;
    StartChallenge(game);
    std::vector<std::string> labels;
    for (engine::TextElement* text : LevelManager::Instance->GetGameObject().GetComponentsInChildren<engine::TextElement>(true))
        if (text->GetGameObject().Name() == "Label") labels.push_back(text->Text());
    // Comparing whole lists checks the order and the number of the markers as well as their texts.
    EXPECT_EQ(labels, (std::vector<std::string>{"X1", "X2", "X3", "X4", "X5", "X6", "X7"}));
}

TEST(ZoneChallenge, TheUserThrowsTheMoneyBallAndHoldsItsProp) {
    MatchGame game;
    StartChallenge(game);
    Ball* ball = game.machine->UserPlayer->PlayerBallPool->GetObject();
    ASSERT_TRUE(ball);
    const glm::vec4 gold{0.976f, 0.78f, 0.149f, 1.0f}; // data/basket.json's moneyColor
    // No real colour has negative channels, so the check below fails if no material named Ball is
    // found.
    glm::vec4 colour(-1.0f);
    for (engine::MeshRenderer* renderer : ball->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        for (const auto& material : renderer->SharedMaterials())
            if (material && material->Name() == "Ball") colour = material->Color();
    EXPECT_NEAR(glm::distance(colour, gold), 0.0f, 0.01f);
    const auto* figure = game.machine->UserPlayer->GetGameObject().GetComponentInChildren<CharacterFigure>();
    ASSERT_TRUE(figure && figure->moneyBall);
    EXPECT_TRUE(figure->moneyBall->ActiveSelf());
}

TEST(ZoneChallenge, TheMissIconsFollowTheZone) {
    MatchGame game;
    StartChallenge(game);
    auto* canvas = KorvanChallengeCanvas::Instance();
    auto sprites = [&] {
        std::string s;
        // Only the fail sprite reads as x; whatever else an icon shows reads as o.
        for (engine::Image* icon : canvas->m_ballIcon) s += icon->SpriteName() == canvas->m_failIcon ? 'x' : 'o';
        return s;
    };
    EXPECT_EQ(sprites(), "ooo");
    // Two misses stay one short of the end, so the basket after them can still move the user to
    // the next zone, which clears the icons and the count.
    Play(game, "FF");
    EXPECT_EQ(sprites(), "xxo");
    Play(game, "S");
    EXPECT_EQ(sprites(), "ooo");
    EXPECT_EQ(Challenge().ZoneFailShootCount(), 0);
}

TEST(ZoneChallenge, EndingWithNoZonePassedMarksXOneAndPutsTheCursorAtItsStart) {
    MatchGame game;
    StartChallenge(game);
    Play(game, "FFF");
    game.Seconds(0.5f);
    ASSERT_TRUE(Over().IsShown());
    // The first label is marked as reached even with a zone count of 0, so code that turns the
    // count into a label index must not go below the first one.
    EXPECT_EQ(Over().m_multiplierTexts.front()->Color(), ChallengeOverCanvasController::REACHED);
    EXPECT_EQ(Over().m_multiplierTexts[1]->Color(), glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(Over().m_cursor->AnchoredPosition().x, Over().m_cursorMinX);
}

TEST(ZoneChallenge, CollectPaysOnceAndGoesBackToTraining) {
    MatchGame game;
    StartChallenge(game);
    Play(game, "SSFFF");
    game.Seconds(0.5f);
    // Two baskets are worth 1 + 2 = 3 incomes. The sum is read before the taps, so the check does
    // not depend on what leaving the challenge does to the state.
    const int earned = Challenge().ChallengeMoney();
    const int balance = Money();
    game.Tap(*Over().m_skipButton);
    game.Tap(*Over().m_skipButton); // a second tap on the fading screen
    game.Seconds(1.0f);
    EXPECT_EQ(Money(), balance + earned);
    EXPECT_TRUE(game.In(game.machine->TrainingIntroState.get()));
    EXPECT_FALSE(Over().IsShown());
}

TEST(ZoneChallenge, TryingAgainStartsFromZoneOneAndPaysNothingForTheAttemptThatEnded) {
    AdGame ad;
    MatchGame& game = ad.game;
    StartChallenge(game);
    Play(game, "SSFFF");
    game.Seconds(0.5f);
    // The attempt has earned three incomes by now, but they are not in the balance; trying again
    // must drop them and not pay them out.
    const int balance = Money();
    game.Tap(*Over().m_rewardedButton);
    game.Seconds(0.8f);
    EXPECT_EQ(ad.ads.shown, 1);
    EXPECT_TRUE(game.In(&Challenge()));
    EXPECT_EQ(Challenge().SuccessCount(), 0);
    EXPECT_EQ(Challenge().ChallengeMoney(), 0);
    EXPECT_FALSE(Over().IsShown());
    EXPECT_EQ(Money(), balance);
}

TEST(ZoneChallenge, IsOfferedInTrainingAfterABossAndStartsOnlyOnAFinishedVideo) {
    for (const auto result : {engine::RewardedAdResult::Skipped, engine::RewardedAdResult::Finished}) {
        AdGame ad;
        // The result is chosen before the tap that shows the video; a skipped one still counts as
        // shown but must not open the challenge.
        ad.ads.nextResult = result;
        MatchGame& game = ad.game;
        // Set before training starts, so the flag is already there when the training state is
        // entered.
        game.machine->TrainingState->ChallengeTime = true; // what the boss's defeat sets
        game.StartTraining();
        auto* offer = ChallengeIntroCanvasController::Instance();
        // Being shown is not enough: the tap has to wait until the canvas group accepts input as
        // well.
        ASSERT_TRUE(game.Until([&] { return offer->IsShown() && offer->GetCanvasGroup()->Interactable(); }, 2.0f));
        game.Tap(*offer->m_rewardedButton);
        game.Seconds(0.5f);
        EXPECT_EQ(ad.ads.shown, 1);
        EXPECT_EQ(game.In(&Challenge()), result == engine::RewardedAdResult::Finished) << game.machine->CurrentState()->Name();
    }
}

// The balance before the challenge and what it earned, reported by a process killed after
// `until`; and the balance the store holds after the kill.
struct Killed {
    // Plain numbers, as they are handed over from a process that does not live on.
    int before = 0, earned = 0;
};

// The game runs and is killed inside ReportAndKill, working in a folder that outlives it. The
// preferences are opened on that folder only afterwards, so the returned balance is what had
// reached the disk, not what the game held in memory.
std::pair<Killed, int> KilledDuring(const std::function<void(MatchGame&)>& until) {
    gametest::TempFolder folder;
    const Killed report = ReportAndKill<Killed>([&] {
        MatchGame game({.folder = folder.Path()});
        StartChallenge(game);
        // Taken before `until` plays, so any payment shows up as a difference from it.
        const int before = Money();
        until(game);
        return Killed{before, Challenge().ChallengeMoney()};
    });
    engine::Preferences prefs(folder.Path());
    return {report, prefs.GetInt(CurrencyManager::_moneyAmountPref, 0)};
}

TEST(ZoneChallenge, AKillMidChallengePaysNothingAndAKillRightAfterCollectKeepsThePayment) {
    // Three baskets earn 1 + 2 + 3 = 6 incomes, yet the stored balance must equal the one before
    // them.
    const auto [mid, afterMid] = KilledDuring([](MatchGame& game) { Play(game, "SSS"); });
    EXPECT_GT(mid.earned, 0);
    EXPECT_EQ(afterMid, mid.before);
    // No time is run after the tap on collect, so the payment must already be stored when the tap
    // returns and cannot wait for the animation to end.
    const auto [collected, afterCollect] = KilledDuring([](MatchGame& game) {
        Play(game, "SSFFF");
        game.Seconds(0.5f);
        game.Tap(*Over().m_skipButton); // killed while the coins fly
    });
    EXPECT_GT(collected.earned, 0);
    EXPECT_EQ(afterCollect, collected.before + collected.earned);
}

} // namespace
} // namespace teamstest
