#pragma once
// The booster buttons beside the court in training. Their rewards come with the boosters;
// for now they show their frames and labels.
#include "game/ui/CanvasController.h"

#include <vector>

namespace engine {
class Button;
}

namespace game {

class BoosterButtonCanvasController : public CanvasController<BoosterButtonCanvasController> {
public:
    std::vector<engine::Button*> m_boosterButtons;
};

} // namespace game
