#pragma once
// The upgrade buttons at the bottom of training (stamina, accuracy, income; each an upgrade
// line), and the count of upgrades bought: the first one brings the training screen.
#include "engine/core/Event.h"
#include "game/ui/CanvasController.h"

#include <glm/vec4.hpp>
#include <vector>

namespace engine {
class Button;
}

namespace game {

class UpgradeCanvasController : public CanvasController<UpgradeCanvasController> {
public:
    static constexpr const char* UPGRADE_COUNT_PREF = "upgradeCount";

    glm::vec4 EnableTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 DisableTextColor{1.0f, 1.0f, 1.0f, 0.55f};
    std::vector<engine::Button*> m_upgradeButtons;

    void OnEnable() override;
    void OnDisable() override;

    int GetUserUpgradeCount() const;
    void IncreaseUserUpgradeCount();
    void ShowTrainingAfterFirstUpgrade();

private:
    engine::Connection _countUpgrade, _showTraining;
};

} // namespace game
