#pragma once
// The current team's opponents in playing order above the versus cards: a tick on each one
// beaten, a ring around the one to play next.
#include "game/ui/CanvasController.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class MatchProgressComponent {
public:
    engine::GameObject* CompletedIcon = nullptr;
    engine::GameObject* CurrentPlayer = nullptr;
    engine::GameObject* ProgressBar = nullptr; // may be missing

    void Init(bool defeated, bool isCurrentOpponentPlayer);
};

class MatchProgressBarUiController : public CanvasController<MatchProgressBarUiController> {
public:
    std::vector<MatchProgressComponent> ProgressComponents; // one per opponent of a team, in order

    // defeated: per opponent of the current team; current: the index of the one to play.
    void Init(const std::vector<bool>& defeated, int current);
    void Show(const std::vector<bool>& defeated, int current);
    using CanvasController<MatchProgressBarUiController>::Show;
};

} // namespace game
