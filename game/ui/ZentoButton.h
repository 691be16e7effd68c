#pragma once
// The game's button wrapper: click listeners that can replace the old ones, switch the
// button off after a click, and tap the haptics on every click.
#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
}

namespace game {

class ZentoButton : public engine::Component {
public:
    engine::Image* TargetImage = nullptr;
    engine::Button* Button = nullptr;

    void Awake() override;

    void Enable();
    void Disable();
    void ButtonEnable();
    void ButtonDisable();
    void AddListener(std::function<void()> clickAction, bool removeAllListener = true, bool deactivateAfterClick = false);
    void RemoveAllListeners();
    void Dev_Click();
    void SetInteractable(bool interactable);
    void SetSprite(const std::string& sprite);
    void UpdateGraphic();

private:
    std::vector<std::function<void()>> _clickActionList;
};

} // namespace game
