#pragma once
// The upgrade buttons at the bottom of training (stamina, accuracy, income). Their buying
// comes with the upgrade lines; for now they show their frames and labels.
#include "game/ui/CanvasController.h"

#include <vector>

namespace engine {
class Button;
}

namespace game {

class UpgradeCanvasController : public CanvasController<UpgradeCanvasController> {
public:
    std::vector<engine::Button*> m_upgradeButtons;
};

} // namespace game
