// What the basket does with the balls that reach it: points, money, events, net and shake.
#include "BallRig.h"

#include "engine/physics/Cloth.h"
#include "game/shooting/BallHoopSubscriber.h"
#include "game/shooting/BasketContacts.h"
#include "game/shooting/HoopPointDetector.h"
#include "engine/ui/TextElement.h"
#include "game/shooting/AnimatedText.h"
#include "game/shooting/AnimatedTextCanvasController.h"
#include "game/shooting/StreakManager.h"

#include "engine/storage/JsonAsset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace balltest {
namespace {

// One row of the payment test. The row without a currency manager checks that points, event and
// texts still come when there is nobody to pay the money to.
struct Paid {
    const char* name;
    bool perfect;
    bool withCurrency;
    int money;
};

TEST(Basket, TrainingBasketPaysIncomeDoubledForAPerfect) {
    const Paid cases[] = {
        {"score", false, true, 10},
        {"perfect", true, true, 20},
        {"no currency manager", true, false, 0},
    };
    for (const Paid& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each row starts the counters and the match points from zero again.
        BallRig rig;
        game::CurrencyManager* currency = nullptr;
        if (c.withCurrency)
            currency = rig.runtime.GetScene().CreateGameObject("Currency").AddComponent<game::CurrencyManager>();
        // Money depends on the training state, so it is set before the ball is thrown.
        rig.machine->SetState(rig.machine->TrainingState.get());
        const glm::vec3 target = c.perfect ? rig.Area().GetPerfectTargetHitPoint()->GetPosition()
                                           : rig.Area().m_testSuccess[2]->GetPosition();
        game::Ball* ball = rig.Throw(false, c.perfect, target);
        auto* texts = game::AnimatedTextCanvasController::Instance();
        // The texts hide themselves again after a while, so they are sampled on each frame and the
        // result is latched. A single look after the flight could come too late.
        bool moneyShown = false, perfectShown = false;
        rig.headless.driver.RunUntil(
            [&] {
                moneyShown = moneyShown || !texts->MoneyText()->IsHidden();
                perfectShown = perfectShown || !texts->PerfectText()->IsHidden();
                return !ball->IsActive;
            },
            60 * 6);
        rig.Frames(30);
        EXPECT_TRUE(moneyShown);
        EXPECT_EQ(perfectShown, c.perfect);
        // The label keeps its last string while hidden, so it can be read at the end. It shows the
        // amount even in the row without a currency manager.
        EXPECT_EQ(texts->MoneyText()->GetTmp()->Text(), "+" + std::to_string(c.perfect ? 20 : 10));
        EXPECT_EQ(rig.successes, 1);
        EXPECT_EQ(rig.perfects, c.perfect ? 1 : 0);
        EXPECT_EQ(rig.fails, 0);
        // A perfect doubles the money but not the points: 3 in each row.
        EXPECT_EQ(rig.user->PlayerStats->MatchPoint, 3);
        if (currency) {
            EXPECT_EQ(currency->GetMoneyAmount(), c.money);
        }
    }
}

TEST(Basket, OutsideTrainingABasketScoresButPaysNothing) {
    // The state machine is left as the rig created it, with no SetState call, which is the one
    // difference from a paid training throw.
    BallRig rig;
    auto* currency = rig.runtime.GetScene().CreateGameObject("Currency").AddComponent<game::CurrencyManager>();
    game::Ball* ball = rig.Throw(false, false, rig.Area().m_testSuccess[0]->GetPosition());
    ASSERT_TRUE(rig.FlyOut(ball, 0.5f));
    EXPECT_EQ(rig.successes, 1);
    EXPECT_EQ(rig.user->PlayerStats->MatchPoint, 3);
    EXPECT_EQ(currency->GetMoneyAmount(), 0);
}

// The fail event goes by the ball's flags, not by where it lands.
TEST(Basket, FailEventOnlyForBallsThatWereNeitherSuccessNorPerfect) {
    // One row: the flags given to the ball and the number of fail events expected from it. Each
    // row aims at the same fail point, so no ball scores and only the flags differ.
    struct Flags {
        const char* name;
        bool fail, perfect;
        int fails;
    };
    // Of these pairs only fail without perfect raises the event. In the last row the perfect flag
    // outweighs the fail flag.
    const Flags cases[] = {
        {"miss", true, false, 1},
        {"score that missed", false, false, 0},
        {"perfect whose fail test said miss", true, true, 0},
    };
    for (const Flags& c : cases) {
        SCOPED_TRACE(c.name);
        BallRig rig;
        game::Ball* ball = rig.Throw(c.fail, c.perfect, rig.Area().m_testFailPos[4]->GetPosition());
        // The extra second leaves time for a late or second event to be counted.
        ASSERT_TRUE(rig.FlyOut(ball, 1.0f));
        EXPECT_EQ(rig.fails, c.fails);
        EXPECT_EQ(rig.successes, 0);
        EXPECT_FALSE(ball->IsActive);
    }
}

// Regression: a ball that bounced back up out of the net re-entered the ring volume and was
// paid twice.
TEST(Basket, ABallPassingTheRingTwiceInOneThrowIsOneBasket) {
    BallRig rig;
    auto* currency = rig.runtime.GetScene().CreateGameObject("Currency").AddComponent<game::CurrencyManager>();
    rig.machine->SetState(rig.machine->TrainingState.get());
    auto* detector = rig.basket->GetGameObject().FindChild("HoopVolume")->GetComponent<game::HoopPointDetector>();
    game::Ball* ball = rig.Throw(false, false, rig.Area().m_testSuccess[0]->GetPosition());
    // The detector is called by hand, and no frame runs after the throw, so each success counted
    // here comes from these direct calls and not from physics.
    detector->InteractBegin(rig.machine, ball);
    detector->InteractBegin(rig.machine, ball);
    EXPECT_EQ(rig.successes, 1);
    EXPECT_EQ(currency->GetMoneyAmount(), 10);
    EXPECT_EQ(rig.user->PlayerStats->MatchPoint, 3);
    // The same ball thrown again scores again.
    ball->InitBall(false, false, rig.user, 1.6f);
    // InitBall alone makes the ball countable again, without a call to Throw: successes go from 1
    // to 2.
    detector->InteractBegin(rig.machine, ball);
    EXPECT_EQ(rig.successes, 2);
}

TEST(Basket, ScoredBallJoinsTheNetUntilItsThrowEnds) {
    BallRig rig;
    engine::Cloth* net = rig.basket->Net();
    ASSERT_NE(net, nullptr);
    rig.Frames(60); // the net settles under the ring
    // A copy, not a reference, so it keeps the resting shape while the cloth goes on moving.
    const std::vector<glm::vec3> hanging = net->NodePositions();
    ASSERT_FALSE(hanging.empty());
    game::Ball* ball = rig.Throw(false, false, rig.Area().m_testSuccess[0]->GetPosition());
    bool joined = false;
    float pushed = 0.0f; // how far the ball moved the net's nodes
    rig.headless.driver.RunUntil(
        [&] {
            // Latched, because the subscription is gone again by the time the loop ends.
            joined = joined || ball->GetBallHoopSubscriber()->IsSubscribed();
            // Each node is compared with its own resting place and the largest distance over the
            // whole flight is kept. The net may have sprung back by the end.
            const auto& nodes = net->NodePositions();
            for (size_t i = 0; i < nodes.size() && i < hanging.size(); ++i)
                pushed = std::max(pushed, glm::distance(nodes[i], hanging[i]));
            return !ball->IsActive;
        },
        60 * 6);
    EXPECT_TRUE(joined);
    EXPECT_GT(pushed, 0.03f) << "the net did not wrap around the ball";
    EXPECT_FALSE(ball->GetBallHoopSubscriber()->IsSubscribed());
    // The ball goes back to being reusable, so its sphere must not stay registered with the cloth.
    EXPECT_TRUE(net->SphereColliders().empty());
}

TEST(Basket, RimShakeRotatesTheHoopAndSettlesBackToZero) {
    BallRig rig;
    rig.basket->ShakeHoop(true);
    EXPECT_TRUE(rig.basket->IsShaking());
    // Holds the largest tilt about x seen during the shake. It is needed because the final angle
    // is zero whether or not the hoop ever moved.
    float largest = 0.0f;
    rig.headless.driver.RunUntil(
        [&] {
            largest = std::max(largest, std::abs(glm::eulerAngles(rig.basket->GetTransform().LocalRotation()).x));
            return !rig.basket->IsShaking();
        },
        60 * 5);
    EXPECT_FALSE(rig.basket->IsShaking());
    EXPECT_GT(largest, 0.0f);
    // This measures the whole rotation, not just x, so a remainder about another axis would fail
    // too. The tolerance is a thousandth of a radian.
    EXPECT_NEAR(glm::angle(rig.basket->GetTransform().LocalRotation()), 0.0f, 1e-3f);
}

// An opponent's basket only adds its points: no texts, streak or money, and no event.
TEST(Basket, OpponentBallOnlyAddsItsPoints) {
    BallRig rig;
    engine::GameObject& other = rig.runtime.GetScene().CreateGameObject("Thrower");
    auto* stats = other.AddComponent<game::PlayerStats>();
    // Differs from the user's 3, so the result also shows whose stats were credited.
    stats->PointPerShoot = 2;
    rig.Frames(1);
    // A player that is not the user: its ball carries no sounds and no effects.
    struct Opponent : game::Player {
        engine::MeshRenderer* GetCharacterMesh() override { return nullptr; }
    };
    auto* opponent = other.AddComponent<Opponent>();
    // The steps of BallRig::Throw are repeated here because that method passes the rig's user as
    // the thrower.
    game::Ball* ball = rig.user->PlayerBallPool->GetObject();
    ball->GetTransform().SetPosition(HAND);
    // Thrown as a perfect, the case in which a user's ball would bring up the perfect text and
    // raise the streak.
    ball->InitBall(false, true, opponent, 1.6f);
    EXPECT_EQ(ball->BounceCountWithSound, 0);
    ball->GetBallThrowController()->Throw(HAND, rig.Area().GetPerfectTargetHitPoint()->GetPosition());
    ASSERT_TRUE(rig.FlyOut(ball, 0.5f));
    EXPECT_EQ(stats->MatchPoint, 2);
    // The rig listens to the same static events as for the user, so zero means that none was
    // raised.
    EXPECT_EQ(rig.successes, 0);
    EXPECT_EQ(rig.fails, 0);
    EXPECT_TRUE(game::AnimatedTextCanvasController::Instance()->PerfectText()->IsHidden());
    EXPECT_FLOAT_EQ(game::StreakManager::Instance()->Streak(), 0.0f);
}

} // namespace
} // namespace balltest

namespace balltest {
namespace {

TEST(BasketData, MalformedLayoutThrowsNamingTheField) {
    gametest::GameHeadless headless;
    const auto source = std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data" / "basket.json";
    // Starting from the real layout keeps the other fields valid, so the emptied list is the one
    // thing left to complain about.
    nlohmann::json layout = nlohmann::json::parse(std::ifstream(source));
    layout["basket"]["failPoints"] = nlohmann::json::array();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is read below.
    std::ofstream(headless.folder.Path() / "basket.json") << layout.dump();
    game::GameData data;
    data.folder = headless.folder.Path();
    try {
        game::RegisterBasketTemplates(*headless.runtime, data);
        // Reached only if nothing was thrown; FAIL records the failure and leaves the test.
        FAIL() << "an empty fail point list was accepted";
    } catch (const engine::DataError& error) {
        // The type of the error is not enough: its message has to name the bad field, so that
        // whoever edits the data can find it.
        EXPECT_NE(std::string(error.what()).find("failPoints"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace balltest
