#pragma once
// The leaderboard screen: the list of ranks and the floating "YOU" row. The win and fail
// screens show and hide it; the climb itself is ScrollerController's.
#include "game/players/LeaderboardItem.h"
#include "game/ui/CanvasController.h"

namespace game {

class LeaderboardCanvasController : public CanvasController<LeaderboardCanvasController> {
public:
    LeaderboardItem* PlayerCell = nullptr;

    void SetYourData(int index) {
        if (PlayerCell) PlayerCell->SetPlayerCell("YOU", index);
    }
};

} // namespace game
