/*
 * Tests the money balance, its display and the coin flights that go with a reward. A change goes
 * through CurrencyManager, which stores the new balance before it notifies listeners. The number
 * on screen is separate: it follows at once when updateUi is true, and otherwise waits until the
 * caller starts the counting animation. The coin tests watch the child objects of the animation
 * controller, since each icon is a child that removes itself when its flight ends.
 */
#include "ScreensFixture.h"

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/CurrencyManager.h"
#include "game/ui/ZentoTMP.h"
#include "tests/support/JsonLines.h"

#include <climits>

#include <nlohmann/json.hpp>

namespace screenstest {
namespace {

using game::CurrencyCanvasController;
using game::CurrencyManager;
using game::SourceType;

class CurrencyTest : public ScreensTest {
protected:
    // Member initialisers run right after the base constructor, so the screens have to exist once
    // ScreensTest is constructed.
    CurrencyManager* currency = CurrencyManager::Instance();
    CurrencyCanvasController* canvas = CurrencyCanvasController::Instance();
};

TEST_F(CurrencyTest, BalanceLivesInThePreferenceStoreAndSurvivesARestart) {
    ASSERT_NE(currency, nullptr);
    EXPECT_EQ(currency->GetMoneyAmount(), 0);
    currency->UpdateMoneyAmount(500, SourceType::single_basket, true);
    currency->UpdateMoneyAmount(-120, SourceType::upgrade_cost, true);
    EXPECT_EQ(currency->GetMoneyAmount(), 380);
    EXPECT_EQ(headless.preferences.GetInt("Money"), 380);

    ASSERT_TRUE(headless.preferences.Flush()); // what another process sees is on disk
    engine::Preferences reopened(headless.folder.Path());
    EXPECT_EQ(reopened.GetInt("Money"), 380);
}

TEST_F(CurrencyTest, MoneyUpdateRunsAfterTheBalanceIsStoredEvenForZero) {
    std::vector<int> seen;
    // The listener reads the balance back from the manager, so each recorded value shows what was
    // stored at the moment of the call. The change by 0 still notifies, which gives the second 40.
    auto id = CurrencyManager::MoneyUpdate.Add([&] { seen.push_back(currency->GetMoneyAmount()); });
    currency->UpdateMoneyAmount(40, SourceType::test, false);
    currency->UpdateMoneyAmount(0, SourceType::test, false);
    // MoneyUpdate is static and outlives the test, while the listener refers to a local vector, so
    // it has to be removed before the test returns.
    CurrencyManager::MoneyUpdate.Remove(id);
    EXPECT_EQ(seen, (std::vector<int>{40, 40}));
}

TEST_F(CurrencyTest, TransactionReportsAmountAndFinalBalanceWithTheSourceName) {
    engine::AnalyticsLog file(headless.folder.Path() / "analytics");
    engine::FileAnalytics analytics(file);
    runtime.SetService<engine::Analytics>(&analytics);
    currency->UpdateMoneyAmount(500, SourceType::match_end_get_button, false);
    currency->UpdateMoneyAmount(-120, SourceType::upgrade_cost, false);
    // The analytics object is a local, so the runtime's pointer to it is cleared before it goes
    // out of scope.
    runtime.SetService<engine::Analytics>(nullptr);

    const auto lines = engine::test::ReadJsonLines(file.File());
    ASSERT_EQ(lines.size(), 2u);
    // The second line belongs to the spending: 500 - 120 = 380, so final_amount is the balance
    // after the change, and the amount keeps its minus sign.
    EXPECT_EQ(lines[1]["name"], "transaction");
    EXPECT_EQ(lines[1]["params"], (nlohmann::json{{"type", "Money"}, {"amount", -120}, {"final_amount", 380},
                                                  {"source", "upgrade_cost"}}));
}

TEST_F(CurrencyTest, AHugeRewardDoesNotWrapTheBalanceNegative) {
    currency->UpdateMoneyAmount(INT_MAX - 10, SourceType::test, false);
    // The sum would pass INT_MAX by 990, so the balance is expected to stop at the limit and the
    // remainder is dropped.
    currency->UpdateMoneyAmount(1000, SourceType::test, false);
    EXPECT_EQ(currency->GetMoneyAmount(), INT_MAX);
}

TEST_F(CurrencyTest, DisplayWaitsForTheCallersAnimationThenCountsUp) {
    ASSERT_NE(canvas, nullptr);
    canvas->Show();
    canvas->UpdateMoneyUI();
    EXPECT_EQ(canvas->m_moneyField->Text(), "0");

    currency->UpdateMoneyAmount(250, SourceType::single_basket, false);
    Frames(2);
    EXPECT_EQ(canvas->m_moneyField->Text(), "0") << "updateUi false leaves the number to the caller";

    canvas->UpdateMoneyUIWithAnim(0);
    // Sampled partway, when the number must be strictly between the old and the new balance. The
    // next 0.35 s bring the count to its end and the bar back to its normal size.
    Seconds(0.25f);
    const int midway = std::stoi(canvas->m_moneyField->Text());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 250);
    EXPECT_GT(canvas->m_moneyBgTransform->LocalScale().x, 1.2f) << "the bar swells while it counts";
    Seconds(0.35f);
    EXPECT_EQ(canvas->m_moneyField->Text(), "250");
    EXPECT_NEAR(canvas->m_moneyBgTransform->LocalScale().x, 1.0f, 1e-4f);

    // With updateUi true the text is checked without a frame in between, so it has to change
    // inside the call.
    currency->UpdateMoneyAmount(50, SourceType::single_basket, true);
    EXPECT_EQ(canvas->m_moneyField->Text(), "300");
}

TEST_F(CurrencyTest, ShowReplacesTheSettingsButtonsHandlers) {
    canvas->Show();
    canvas->Show();
    // Two shows must leave one handler, otherwise a single click on the settings button would run
    // its action twice.
    EXPECT_EQ(canvas->SettingsButton->ListenerCount(), 1u);
}

} // namespace
} // namespace screenstest

#include "game/economy/ResourceAnimationController.h"

namespace screenstest {
namespace {

class CoinFlightTest : public ScreensTest {
protected:
    CoinFlightTest() {
        coins = game::ResourceAnimationController::Instance();
        game::CurrencyCanvasController::Instance()->Show();
        Frames(1);
    }
    // A destroyed child can still be in the list for a while, so it is skipped and not counted as
    // alive.
    size_t IconsAlive() const {
        size_t n = 0;
        for (const auto& child : coins->GetGameObject().Children()) n += child->IsDestroyed() ? 0 : 1;
        return n;
    }
    game::ResourceAnimationController* coins = nullptr;
};

TEST_F(CoinFlightTest, APlayOfAHundredSpawnsThirtyOneAfterAnother) {
    ASSERT_NE(coins, nullptr);
    coins->PlayFromDefaultPoint(100, true);
    Frames(1);
    EXPECT_EQ(IconsAlive(), 1u) << "one icon per wait, not all at once";
    // Tracks the highest number alive at once. A peak of 30 means that a play of 100 is capped at
    // 30 icons and that the last one starts before the first has finished.
    size_t most = 0;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        most = std::max(most, IconsAlive());
    }
    EXPECT_EQ(most, 30u);
    EXPECT_EQ(IconsAlive(), 0u) << "each icon removes itself after its flight";

    coins->PlayFromDefaultPoint(0, true);
    Frames(3);
    EXPECT_EQ(IconsAlive(), 0u);
}

TEST_F(CoinFlightTest, WithoutSpreadingNoIconDropsBelowItsStart) {
    const glm::vec3 start = coins->DefaultStartPoint->Position();
    coins->Play(start, 12, false);
    // Starts at the height of the launch point and can only go down, so a single icon dipping
    // below it in any frame is remembered.
    float lowest = start.y;
    for (int i = 0; i < 40; ++i) { // the spread phase of the first icons
        Frames(1);
        for (const auto& child : coins->GetGameObject().Children())
            if (!child->IsDestroyed()) lowest = std::min(lowest, child->GetTransform().Position().y);
    }
    EXPECT_GE(lowest, start.y - 1e-3f);
}

TEST_F(CoinFlightTest, ArrivalsTickTheHapticsAtMostEveryTenthOfASecond) {
    coins->PlayFromDefaultPoint(8, true);
    coins->PlayFromDefaultPoint(8, false); // two plays interleave
    Seconds(3.0f);
    ASSERT_GE(taps.size(), 1u);
    // The limit is shared by both plays: if each kept its own, the interleaved arrivals could come
    // closer together than 0.1 s. The small tolerance absorbs rounding in the time stamps.
    for (size_t i = 1; i < taps.size(); ++i) EXPECT_GE(taps[i].time - taps[i - 1].time, 0.1 - 1e-6);
    // Back at zero only if each coin of both plays was counted out as well as in.
    EXPECT_EQ(coins->CoinsInFlight(), 0);
}

} // namespace
} // namespace screenstest
