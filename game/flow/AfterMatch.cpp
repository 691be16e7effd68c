/*
 * Shows and hides the leaderboard around a match and passes a taken win reward on to team
 * selection. The board is looked up in the current scene on each call, so nothing is held between
 * matches and a scene without one is left alone.
 */
#include "game/flow/AfterMatch.h"

#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "game/players/LeaderboardCanvasController.h"
#include "game/players/ScrollerController.h"
#include "game/players/TeamSelectionManager.h"

namespace game {
namespace {

constexpr float RANK_UP_AFTER = 0.5f; // seconds from the win screen to the climb

LeaderboardCanvasController* Board() {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->GetScene().FindFirstObjectOfType<LeaderboardCanvasController>() : nullptr;
}

} // namespace

void ShowLeaderboardAfterMatch(bool win) {
    LeaderboardCanvasController* board = Board();
    if (!board) return;
    board->Show();
    if (!win) return;
    engine::TweenSystem::Of(board->GetRuntime())
        .DelayedCall(RANK_UP_AFTER, [] {
            // Looked up when the delay ends, not when it is scheduled, since the scroller may have
            // changed during the half second.
            if (auto* scroller = ScrollerController::Instance()) scroller->PlayerRankUp();
        })
        .SetLink(board->WeakSelf());
}

void HideLeaderboard() {
    // The shown test makes repeated calls harmless: Hide runs only on a visible board.
    if (LeaderboardCanvasController* board = Board(); board && board->IsShown()) board->Hide();
}

void OnWinRewardTaken() {
    if (TeamSelectionManager* teams = TeamSelectionManager::Instance) teams->OnTeamDefeated();
}

} // namespace game
