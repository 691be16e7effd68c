// The generated leaderboard in the real scene: 20,000 rows with only the visible ones alive,
// the saved rank and its bad values, the climb after a win ending on the new saved rank, and
// no movement after a loss.
#include "TeamsFixture.h"

#include "engine/log/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "game/flow/AfterMatch.h"
#include "game/players/LeaderboardCanvasController.h"
#include "game/players/LeaderboardData.h"
#include "game/players/ScrollerController.h"
#include "game/players/TeamSelectionManager.h"
#include "game/economy/FailCanvasController.h"
#include "game/economy/SuccessCanvasController.h"

#include <gtest/gtest.h>

#include <set>

namespace teamstest {
namespace {

ScrollerController& Board() { return *ScrollerController::Instance(); }

// A game whose leaderboard has finished its set-up, the user's rank saved as `rank` (none: unsaved).
struct BoardGame {
    gametest::TempFolder folder;
    std::optional<MatchGame> game;

    explicit BoardGame(std::optional<int> rank = std::nullopt) {
        if (rank) engine::Preferences(folder.Path()).SetInt(ScrollerController::PlayerLastIndexPref, *rank);
        game.emplace(MatchOptions{.folder = folder.Path()});
        EXPECT_TRUE(game->Until([] { return Board().IsReady(); }, 2.0f));
        game->Seconds(3.0f); // the scroll to the user's rank and the "YOU" row placed on it
    }
    int SavedRank() { return game->preferences->GetInt(ScrollerController::PlayerLastIndexPref, -1); }
    float CentreY(engine::GameObject& object) { return game->CentreOf(object).y; }
};

TEST(Leaderboard, BuildsTwentyThousandRowsButKeepsOnlyTheVisibleOnesAlive) {
    BoardGame board;
    EXPECT_EQ(Board().RowCount(), ScrollerController::ROW_COUNT);
    LeaderboardCanvasController::Instance()->Show();
    board.game->Seconds(3.0f);
    engine::RecyclingListView& list = *Board().vScroller;
    EXPECT_EQ(list.RowCount(), ScrollerController::ROW_COUNT);
    const int views = list.ActiveViewCount() + list.PooledViewCount();
    EXPECT_GT(list.ActiveViewCount(), 0);
    EXPECT_LE(views, 12) << "rows of 115 units in a list of 460 plus margin";
    // Scrolling through a stretch of the list reuses the same views.
    for (int i = 0; i < 40; ++i) {
        list.SetScrollPosition(list.ScrollPosition() - 57.0f);
        board.game->Seconds(1.0f / 60.0f);
    }
    EXPECT_LE(list.ActiveViewCount() + list.PooledViewCount(), 12);
}

TEST(Leaderboard, TheHandleListHasSixtyTwoEntriesAndTheRowsCycleThroughIt) {
    engine::Random random(7);
    const std::vector<std::string> list = NameGenerator::GetRandomNameList(random);
    ASSERT_EQ(list.size(), 62u);
    EXPECT_EQ(std::count(list.begin(), list.end(), NameGenerator::LennyFaces()[0]), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), NameGenerator::LennyFaces()[1]), 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), NameGenerator::LennyFaces()[2]), 1);
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const std::string& n) { return n.rfind("player_", 0) == 0; }), 15);
    for (const std::string& name : NameGenerator::FullNameList()) EXPECT_EQ(std::count(list.begin(), list.end(), name), 1) << name;

    BoardGame board;
    const ScrollerController& rows = Board();
    EXPECT_EQ(rows.RowCount(), ScrollerController::ROW_COUNT);
    EXPECT_NE(rows.RowName(0), rows.RowName(1));
    EXPECT_EQ(rows.RowName(62), rows.RowName(0));
    EXPECT_EQ(rows.RowName(63), rows.RowName(1));
    EXPECT_EQ(rows.RowName(ScrollerController::ROW_COUNT - 1), rows.RowName((ScrollerController::ROW_COUNT - 1) % 62));
}

TEST(Leaderboard, ASavedRankOutsideTheRowsReadsAsTheNearestRankWithOneLogLine) {
    const struct {
        std::optional<int> saved;
        int reads;
        bool logged;
    } cases[] = {
        {std::nullopt, 20000, false}, {1, 1, false}, {20000, 20000, false}, {0, 1, true},
        {-40, 1, true},               {20001, 20000, true}, {2147483647, 20000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved ? std::to_string(*c.saved) : std::string("unsaved"));
        engine::LogCapture log;
        BoardGame board(c.saved);
        EXPECT_EQ(Board().PlayerLastIndex(), c.reads);
        EXPECT_EQ(LeaderboardCanvasController::Instance()->PlayerCell->Index->Text(), "#" + std::to_string(c.reads));
        EXPECT_EQ(log.Count("leaderboard: saved rank"), c.logged ? 1u : 0u);
    }
}

TEST(Leaderboard, AWinClimbsToTheNextRankAndTheAnimationEndsOnTheSavedRank) {
    const struct {
        int from;
        int to;
    } cases[] = {{20000, 19320}, {19320, 18663}, {29, 28}, {2, 1}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        BoardGame board(c.from);
        EXPECT_EQ(Board().GetPlayerNextIndex(), c.to);
        ShowLeaderboardAfterMatch(true);
        board.game->Seconds(0.8f); // the climb starts half a second after the win screen
        EXPECT_EQ(board.SavedRank(), c.to) << "saved as soon as the climb starts";
        ASSERT_TRUE(board.game->Until([] { return !Board().IsAnimating(); }, 15.0f));
        board.game->Seconds(0.5f);
        LeaderboardItem& you = *LeaderboardCanvasController::Instance()->PlayerCell;
        EXPECT_EQ(you.Index->Text(), "#" + std::to_string(c.to));
        EXPECT_EQ(Board().PlayerLastIndex(), c.to);
        EXPECT_EQ(board.SavedRank(), c.to);
        engine::GameObject* row = Board().vScroller->ViewForRow(c.to - 1);
        ASSERT_TRUE(row) << "the row of rank " << c.to << " is not on screen";
        // The row glides at 150 units a second onto its rank's row.
        board.game->Until([&] { return std::abs(board.CentreY(you.GetGameObject()) - board.CentreY(*row)) < 1.0f; }, 5.0f);
        EXPECT_NEAR(board.CentreY(you.GetGameObject()), board.CentreY(*row), 1.0f) << "YOU sits on its rank's row";
        HideLeaderboard();
    }
}

TEST(Leaderboard, ALossShowsTheRankWithoutMovement) {
    BoardGame board(5000);
    ShowLeaderboardAfterMatch(false);
    board.game->Seconds(4.0f);
    EXPECT_FALSE(Board().IsAnimating());
    EXPECT_EQ(Board().PlayerLastIndex(), 5000);
    EXPECT_EQ(board.SavedRank(), 5000);
    EXPECT_EQ(LeaderboardCanvasController::Instance()->PlayerCell->Index->Text(), "#5000");
}

TEST(LeaderboardBands, RanksMapToCategoriesAndColourFamilies) {
    LeaderboardData data;
    data.LeaderboardCategories = {{5, PlayerCategory::Legend1}, {10, PlayerCategory::Pro3}, {20, PlayerCategory::Rookie2}};
    const struct {
        int rank;
        PlayerCategory category;
        CellColor color;
    } cases[] = {
        {1, PlayerCategory::Legend1, CellColor::Yellow}, {5, PlayerCategory::Legend1, CellColor::Yellow},
        {6, PlayerCategory::Pro3, CellColor::Purple},    {15, PlayerCategory::Pro3, CellColor::Purple},
        {16, PlayerCategory::Rookie2, CellColor::Blue},  {35, PlayerCategory::Rookie2, CellColor::Blue},
        {36, PlayerCategory::Rookie1, CellColor::Blue},  {20000, PlayerCategory::Rookie1, CellColor::Blue},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data.GetCategoryByRank(c.rank), c.category) << c.rank;
        EXPECT_EQ(data.GetColorByRank(c.rank), c.color) << c.rank;
    }
    // The band of the user: 35 ranks less the wins.
    EXPECT_EQ(data.GetPlayerCategory(0), PlayerCategory::Rookie2);
    EXPECT_EQ(data.GetPlayerCategory(20), PlayerCategory::Pro3);
    EXPECT_EQ(data.GetPlayerCategory(40), PlayerCategory::Legend1);
    EXPECT_EQ(CellColorOf(PlayerCategory::Regular4), CellColor::Green);
}

} // namespace
} // namespace teamstest

namespace teamstest {
namespace {

// The match's own end: a win shows the leaderboard and climbs, its continue counts the win
// towards the next transfer offer; a loss shows the rank and counts nothing.
TEST(LeaderboardAfterMatch, AWinClimbsAndCountsTowardsAnOfferALossDoesNeither) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        BoardGame board(20000);
        MatchGame& game = *board.game;
        game.EnterMatch();
        ASSERT_TRUE(game.Until([&] {
            if (game.In(game.machine->MatchState.get())) {
                game.UserStats().MatchPoint = win ? 50 : 0;
                game.OpponentStats().MatchPoint = win ? 0 : 50;
            }
            return game.In(game.machine->MatchFinishState.get());
        }, 40.0f));
        // A win shows the board with its screen, a loss once its second chance has run out.
        auto* success = SuccessCanvasController::Instance();
        auto* fail = FailCanvasController::Instance();
        engine::Button* leave = win ? success->m_getButton : fail->m_backToTraining;
        ASSERT_TRUE(game.Until([&] {
            return (win ? success->IsShown() : fail->IsLeaderboardStage()) && leave->GetGameObject().ActiveInHierarchy() &&
                   leave->IsInteractable();
        }, 12.0f));
        game.Seconds(0.4f); // the board's fade
        EXPECT_TRUE(LeaderboardCanvasController::Instance()->IsShown());
        game.Seconds(3.0f);
        EXPECT_EQ(board.SavedRank(), win ? 19320 : 20000);
        EXPECT_EQ(Board().PlayerLastIndex(), win ? 19320 : 20000);
        game.Tap(*leave);
        game.Seconds(2.0f); // a win pays and leaves 1.5 s after the tap
        EXPECT_FALSE(LeaderboardCanvasController::Instance()->IsShown());
        EXPECT_EQ(game.preferences->GetInt(TeamSelectionManager::TransferOfferCounterPrefKey, 0), win ? 1 : 0);
    }
}

} // namespace
} // namespace teamstest
