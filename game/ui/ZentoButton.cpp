/*
 * Wraps the button on its own object: Awake looks it up, and calls meant for it are skipped when
 * there is none. Enable and Disable switch the whole game object, whereas ButtonEnable and
 * ButtonDisable change only the button component.
 */
#include "game/ui/ZentoButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/services/TapticZento.h"

namespace game {

void ZentoButton::Awake() {
    Button = GetGameObject().GetComponent<engine::Button>();
    if (!TargetImage) TargetImage = GetGameObject().GetComponent<engine::Image>();
}

void ZentoButton::Enable() { GetGameObject().SetActive(true); }
void ZentoButton::Disable() { GetGameObject().SetActive(false); }

void ZentoButton::ButtonEnable() {
    if (Button) Button->SetEnabled(true);
}

void ZentoButton::ButtonDisable() {
    if (Button) Button->SetEnabled(false);
}

void ZentoButton::AddListener(std::function<void()> clickAction, bool removeAllListener, bool deactivateAfterClick) {
    if (!Button) return;
    // Adding a listener makes the button clickable again, undoing the switch-off that an earlier
    // deactivateAfterClick left behind.
    Button->SetInteractable(true);
    if (removeAllListener) Button->RemoveAllListeners();
    engine::Ref<engine::Button> button(Button);
    Button->AddListener([button, deactivateAfterClick, clickAction = std::move(clickAction)] {
        // The switch-off comes before the action, so an action that calls AddListener or
        // SetInteractable(true) has the last word.
        if (deactivateAfterClick && button) button->SetInteractable(false);
        TapticZento::Light();
        if (clickAction) clickAction();
    });
}

void ZentoButton::RemoveAllListeners() {
    if (Button) Button->RemoveAllListeners();
}

void ZentoButton::Dev_Click() {
    if (Button) Button->Click();
}

void ZentoButton::SetInteractable(bool interactable) {
    if (Button) Button->SetInteractable(interactable);
}

void ZentoButton::SetSprite(const std::string& sprite) {
    if (TargetImage) TargetImage->SetSprite(sprite);
}

void ZentoButton::UpdateGraphic() {
    if (Button && TargetImage) Button->SetTargetGraphic(TargetImage);
}

} // namespace game
