// The three upgrade lines on the real upgrade canvas: what the buttons show, taps that buy or
// do not, the match limit, the maximum, saved levels that are out of range, and the user's
// statistics following the bought levels.
#include "EconomyFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/players/PlayerStats.h"
#include "game/players/UserStatSetter.h"
#include "game/economy/ResourceAnimationController.h"
#include "game/ui/HoveringTextCanvasController.h"

#include <gtest/gtest.h>

namespace economytest {
namespace {

using game::AccuracyUpgrader;
using game::IncomeUpgrader;
using game::StaminaUpgrader;

TEST_F(EconomyTest, AFreshInstallShowsProductZerosYieldAndTheNextPrice) {
    Build();
    const game::UpgradeConfigSo& tables = game::UpgradeConfigSo::Current();
    struct Case {
        game::UpgraderBase* line;
        std::string stat;
        int nextPrice;
    };
    for (const Case& c : {Case{StaminaUpgrader::Instance, "24", tables.Stamina[1].price},
                          Case{AccuracyUpgrader::Instance, "49", tables.Accuracy[1].price},
                          Case{IncomeUpgrader::Instance, "10", tables.Income[1].price}}) {
        SCOPED_TRACE(c.stat);
        ASSERT_NE(c.line, nullptr);
        EXPECT_EQ(c.line->GetLastBoughtProductIndex(), 0);
        EXPECT_EQ(StatText(*c.line), c.stat);
        EXPECT_EQ(PriceText(*c.line), std::to_string(c.nextPrice));
        EXPECT_FALSE(c.line->m_upgradeButton->Interactable()) << "nothing to pay with";
    }
}

TEST_F(EconomyTest, ATapBuysWhenTheMoneyIsExactlyThePriceAndNeverBelowIt) {
    Build();
    AccuracyUpgrader& line = *AccuracyUpgrader::Instance;
    const auto& table = line.Products;
    int upgrades = 0;
    engine::Connection counted = game::GameManager::OnUpgraded.Connect([&] { ++upgrades; });

    Earn(table[1].price - 1);
    Tap(line);
    EXPECT_EQ(line.GetLastBoughtProductIndex(), 0);
    EXPECT_EQ(Money(), table[1].price - 1);

    Earn(1); // exactly the price: the button opens on the money change
    EXPECT_TRUE(line.m_upgradeButton->Interactable());
    analytics.events.clear();
    Tap(line);
    // The upgrade is reported with the balance before payment, then the payment with its source.
    ASSERT_EQ(analytics.events.size(), 2u);
    EXPECT_EQ(analytics.events[0].first, "upgrade_button_pressed");
    EXPECT_EQ(analytics.events[0].second,
              (nlohmann::json{{"upgrade_category", "AccuracyUpgrade"}, {"upgrade_level", "1"}, {"remaining_money", table[1].price}}));
    EXPECT_EQ(analytics.events[1].first, "transaction");
    EXPECT_EQ(analytics.events[1].second, (nlohmann::json{{"type", "Money"}, {"amount", -table[1].price}, {"final_amount", 0},
                                                          {"source", "upgrade_cost"}}));
    EXPECT_EQ(line.GetLastBoughtProductIndex(), 1);
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(prefs.GetInt("Accuracy"), 1);
    EXPECT_EQ(prefs.GetInt(game::UpgradeCanvasController::UPGRADE_COUNT_PREF), 1);
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(StatText(line), std::to_string(table[1].yield));
    EXPECT_EQ(PriceText(line), std::to_string(table[2].price));
    EXPECT_FALSE(line.m_upgradeButton->Interactable());
    // Coins leave the balance for the button while it counts down to what is left.
    Frames(3);
    EXPECT_GT(game::ResourceAnimationController::Instance()->CoinsInFlight(), 0);
    Frames(40);
    EXPECT_EQ(game::CurrencyCanvasController::Instance()->m_moneyField->Text(), "0");
    // The other lines were not touched.
    EXPECT_EQ(StaminaUpgrader::Instance->GetLastBoughtProductIndex(), 0);
    EXPECT_EQ(prefs.GetInt("Income", -1), -1);
}

TEST_F(EconomyTest, TheMatchLimitStopsAtFourLevelsUntilAnOpponentIsBeaten) {
    Build();
    IncomeUpgrader& line = *IncomeUpgrader::Instance;
    Earn(1000000);
    for (int i = 0; i < 6; ++i) Tap(line);
    EXPECT_EQ(line.GetLastBoughtProductIndex(), 4); // 5 × (0 + 1) ≤ 4 + 1
    EXPECT_TRUE(line.IsUnderMatchLimit());
    EXPECT_TRUE(Shown(line.m_matchLimitBacground));
    EXPECT_FALSE(Shown(line.m_moneyField));
    EXPECT_FALSE(Shown(line.m_moneyIcon));
    EXPECT_TRUE(line.m_upgradeButton->Interactable()) << "a press must still tell why";
    const int money = Money();
    game::HoveringTextCanvasController* message = game::HoveringTextCanvasController::Instance;
    Tap(line);
    EXPECT_EQ(line.GetLastBoughtProductIndex(), 4);
    EXPECT_EQ(Money(), money);
    EXPECT_TRUE(message->IsPlaying());
    EXPECT_EQ(message->HoveringText->Text(), "Play Match To Upgrade More");

    // One beaten opponent allows five more; the next money change reopens the button.
    game::DefeatedOpponents::Count = [] { return 1; };
    Earn(0);
    EXPECT_FALSE(Shown(line.m_matchLimitBacground));
    for (int i = 0; i < 7; ++i) Tap(line);
    EXPECT_EQ(line.GetLastBoughtProductIndex(), 9);
}

TEST_F(EconomyTest, TheLastLevelShowsMaxAndTheButtonRests) {
    const int last = static_cast<int>(game::UpgradeConfigSo::Current().Stamina.size()) - 1;
    prefs.SetInt("Stamina", last);
    SetMoney(1000000);
    game::DefeatedOpponents::Count = [] { return 100; };
    Build();
    StaminaUpgrader& line = *StaminaUpgrader::Instance;
    EXPECT_TRUE(line.IsReachMax());
    EXPECT_EQ(PriceText(line), "MAX");
    EXPECT_FALSE(line.m_upgradeButton->Interactable());
    EXPECT_EQ(line.GetNextProduct(), line.Products.back());
    Tap(line);
    EXPECT_EQ(Money(), 1000000);
    EXPECT_EQ(prefs.GetInt("Stamina"), last);
}

TEST_F(EconomyTest, ABadSavedLevelReadsAsTheNearestValidOneWithOneLogLine) {
    prefs.SetInt("Accuracy", -3);
    prefs.SetInt("Income", 999);
    prefs.SetString("Stamina", "5");
    engine::LogCapture log;
    Build();
    EXPECT_EQ(AccuracyUpgrader::Instance->GetLastBoughtProductIndex(), 0);
    EXPECT_EQ(IncomeUpgrader::Instance->GetLastBoughtProductIndex(),
              static_cast<int>(game::UpgradeConfigSo::Current().Income.size()) - 1);
    EXPECT_EQ(StaminaUpgrader::Instance->GetLastBoughtProductIndex(), 0);
    EXPECT_EQ(log.Count("Accuracy level"), 1u);
    EXPECT_EQ(log.Count("Income level"), 1u);
    EXPECT_EQ(log.Count("'Stamina'"), 1u); // the store's own line about the text it holds
    EXPECT_EQ(log.Count("Stamina level"), 0u);
    // The store keeps what it holds: a longer table may come back.
    EXPECT_EQ(prefs.GetInt("Income"), 999);

    // Clearing the store (the debug console) takes every line back to its first level.
    prefs.DeleteAll();
    game::GameManager::OnLevelLoaded.Invoke();
    EXPECT_EQ(IncomeUpgrader::Instance->GetLastBoughtProductIndex(), 0);
    EXPECT_EQ(StatText(*IncomeUpgrader::Instance), "10");
}

TEST_F(EconomyTest, ALineThePlayerCouldPayForOffersItsNextLevelForARewardedVideo) {
    remote.Set(game::RemoteKey::UPGRADE_REWARD_ACTIVE, "true");
    Build();
    AccuracyUpgrader& line = *AccuracyUpgrader::Instance;
    Earn(line.GetNextPrice()); // affordable once: the rewarded flag turns on
    EXPECT_TRUE(line.IsUpgradeRewarded());
    Tap(line);
    EXPECT_EQ(line.GetLastBoughtProductIndex(), 1);
    // It cannot pay for the next one: the button offers it for a video instead.
    EXPECT_TRUE(line.m_upgradeButton->Interactable());
    EXPECT_TRUE(line.m_rewardedText->ActiveSelf());
    EXPECT_EQ(line.m_upgradeButton->ListenerCount(), 1u);
}

TEST_F(EconomyTest, TheUsersStatisticsFollowTheBoughtLevels) {
    Build();
    engine::GameObject& user = runtime.GetScene().CreateGameObject("User");
    auto* stats = user.AddComponent<game::PlayerStats>();
    user.AddComponent<game::UserStatSetter>();
    Frames(1);
    EXPECT_EQ(stats->ShootAccuracy, 49);
    EXPECT_FLOAT_EQ(stats->Stamina, 24.0f * 0.25f);
    EXPECT_EQ(stats->InComePerShoot, 10);
    EXPECT_EQ(stats->PlayerCategory, 1); // Rookie1 without a leaderboard
    EXPECT_FLOAT_EQ(stats->GetPlayerExhaustStats().RestSpeed, stats->GetPlayerExhaustStats().m_restSpeed * 0.25f);

    Earn(100000);
    for (game::UpgraderBase* line : std::initializer_list<game::UpgraderBase*>{
             AccuracyUpgrader::Instance, StaminaUpgrader::Instance, IncomeUpgrader::Instance})
        for (int i = 0; i < 2; ++i) Tap(*line);
    const game::UpgradeConfigSo& tables = game::UpgradeConfigSo::Current();
    EXPECT_EQ(stats->ShootAccuracy, tables.Accuracy[2].yield);
    EXPECT_FLOAT_EQ(stats->Stamina, tables.Stamina[2].yield * 0.25f);
    EXPECT_EQ(stats->InComePerShoot, tables.Income[2].yield);
    // Rest speed grows with stamina; the per-shot cost stays in units of the first level.
    EXPECT_FLOAT_EQ(stats->GetPlayerExhaustStats().RestSpeed,
                    stats->GetPlayerExhaustStats().m_restSpeed * tables.Stamina[2].yield * 0.25f / 24.0f);
    EXPECT_FLOAT_EQ(stats->GetPlayerExhaustStats().ExhaustAmountPerShoot(),
                    stats->GetPlayerExhaustStats().m_exhaustAmountPerShoot * 24.0f * 0.25f);
}

TEST_F(EconomyTest, LargeAmountsShowInShortFormsAndNeverWrap) {
    remote.Set(game::RemoteKey::ACCURACY_UPGRADE, R"({"data":[{"price":0,"yield":49},{"price":2500000,"yield":60}]})");
    Build();
    EXPECT_EQ(PriceText(*AccuracyUpgrader::Instance), "2.5M");
    auto* display = game::CurrencyCanvasController::Instance();
    struct Case {
        int balance;
        const char* shown;
    };
    for (const Case c : {Case{99999, "99999"}, Case{123999, "123K"}, Case{1234567, "1.23M"}, Case{2147483647, "2.14B"}}) {
        SetMoney(c.balance);
        display->UpdateMoneyUI();
        EXPECT_EQ(display->m_moneyField->Text(), c.shown);
    }
    Earn(2000000000); // beyond 32 bits: clamped
    EXPECT_EQ(Money(), 2147483647);
}

} // namespace
} // namespace economytest
