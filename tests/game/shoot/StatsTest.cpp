// Statistics from the built-in tables, field-goal percentage, money per basket, lifetime
// points and the success list.
#include "ShootRig.h"

#include "engine/storage/JsonAsset.h"
#include "engine/storage/Preferences.h"
#include "game/core/GameManager.h"
#include "game/players/PlayerMoneyController.h"
#include "game/players/UserStatSetter.h"
#include "game/players/UserTotalPointDataStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace shoottest {
namespace {

TEST(PlayerStatsTest, FieldGoalPercentageCountsThreePointsPerShotAndIsCapped) {
    struct Case {
        int pointPerShoot, baskets, shots, percent;
    };
    gametest::GameHeadless headless;
    auto* stats = headless.scene.CreateGameObject("P").AddComponent<game::PlayerStats>();
    // A row is points per basket, baskets, shots and the expected percentage: points scored over
    // three per shot. Two baskets of 3 in 3 shots give 6 / 9, so 67; three of 4 give 12 / 9, held
    // at 100. 3 / 24 and 6 / 48 are both 12.5 and come out as 12, and no shots gives 0.
    for (const Case c : {Case{3, 5, 5, 100}, Case{3, 2, 3, 67}, Case{4, 3, 3, 100}, Case{3, 1, 8, 12}, Case{3, 0, 0, 0},
                         Case{2, 3, 16, 12}}) {
        SCOPED_TRACE(c.shots);
        // One component serves every row, so points and shots are cleared first, or a row would
        // inherit the totals of the one before.
        stats->ResetMatchPts();
        stats->ShootCount = 0.0f;
        stats->PointPerShoot = c.pointPerShoot;
        for (int i = 0; i < c.shots; ++i) stats->UpdateShootCount();
        for (int i = 0; i < c.baskets; ++i) stats->Add3PointToMatchPts();
        EXPECT_EQ(stats->GetPlayerFG(), c.percent);
    }
}

class UserStatsTest : public ::testing::Test {
protected:
    ShootRig rig;
};

TEST_F(UserStatsTest, SuccessListIsAFreshDrawOfDistinctShotNumbers) {
    auto* accuracy = rig.user->GetGameObject().GetComponent<game::UserAccuracyController>();
    // Nothing is drawn until the first upgrade or zone change.
    EXPECT_TRUE(accuracy->SuccessNumbers().empty());
    game::ZentoGameManager::OnLevelStart.Invoke(); // a zone change draws from the accuracy the setter copied in
    ASSERT_EQ(accuracy->SuccessNumbers().size(), 49u);
    // A set drops repeats, so 49 entries here prove that no number was drawn twice. It is also
    // sorted, so its ends are the smallest and largest number.
    const std::set<int> first(accuracy->SuccessNumbers().begin(), accuracy->SuccessNumbers().end());
    EXPECT_EQ(first.size(), 49u);
    EXPECT_GE(*first.begin(), 0);
    EXPECT_LT(*first.rbegin(), 100);

    game::GameManager::Upgraded(); // an upgrade draws again
    const std::set<int> second(accuracy->SuccessNumbers().begin(), accuracy->SuccessNumbers().end());
    EXPECT_EQ(second.size(), 49u);
    // Two draws of 49 out of 100 could match, but the chance is negligible.
    EXPECT_NE(first, second);

    rig.user->PlayerStats->ShootAccuracy = 100;
    accuracy->UpdateSuccessList();
    EXPECT_EQ(accuracy->SuccessNumbers().size(), 100u);
}

TEST_F(UserStatsTest, MoneyPerBasketDoublesForAPerfectAndMatchMoneyWaits) {
    rig.user->PlayerStats->InComePerShoot = 12;
    auto* money = rig.user->PlayerMoneyController;
    EXPECT_EQ(money->GetIncome(false), 12);
    EXPECT_EQ(money->GetIncome(true), 24);
    // The perfect basket's 24 and the plain one's 12 wait together as 36.
    money->SaveMoneyUntilMatchEnd(true);
    money->SaveMoneyUntilMatchEnd(false);
    EXPECT_EQ(money->GetSavedMoney(), 36);
}

TEST_F(UserStatsTest, LifetimePointsAddThreeWhateverTheZone) {
    EXPECT_EQ(game::UserTotalPointDataStore::GetTotalPts(), 0);
    game::UserTotalPointDataStore::Add3PointToTotalPts();
    game::UserTotalPointDataStore::Add3PointToTotalPts();
    EXPECT_EQ(game::UserTotalPointDataStore::GetTotalPts(), 6);
    // Read from the store itself, so the total has to be written under this key.
    EXPECT_EQ(rig.headless.preferences.GetInt("TotalPts"), 6);
}

TEST_F(UserStatsTest, PlayerRegistersWhileEnabled) {
    EXPECT_EQ(rig.machine->UserPlayer, rig.user);
    EXPECT_TRUE(rig.user->IsUserPlayer());
    // Disabling the player clears the machine's pointer and enabling restores it, so readers of
    // UserPlayer must expect null in between.
    rig.user->GetGameObject().SetActive(false);
    EXPECT_EQ(rig.machine->UserPlayer, nullptr);
    rig.user->GetGameObject().SetActive(true);
    EXPECT_EQ(rig.machine->UserPlayer, rig.user);
}

} // namespace
} // namespace shoottest
