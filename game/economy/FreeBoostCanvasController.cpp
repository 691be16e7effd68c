/*
 * Presents the free boost with two ways out, skip or take, both ending in Hide. Each Show restarts
 * the shines, enables the buttons and replaces their listeners, so a handler from an earlier offer
 * cannot run.
 */
#include "game/economy/FreeBoostCanvasController.h"

#include "engine/ui/Button.h"
#include "game/ui/ShineEffect.h"
#include "game/ui/TurningShineAnim.h"

namespace game {

void FreeBoostCanvasController::Show(std::function<void()> onFreeBoostTaken) {
    if (m_turningShineAnim) m_turningShineAnim->ShineLoop();
    if (m_shineEffect) m_shineEffect->ShineLoop(SHINE_COOLDOWN);
    SetButtonsInteractable(true);
    if (m_skipButton) {
        m_skipButton->RemoveAllListeners();
        m_skipButton->AddListener([this] {
            SetButtonsInteractable(false);
            Hide();
        });
    }
    if (m_rewardedButton) {
        m_rewardedButton->RemoveAllListeners();
        // The callback is moved into the listener, which holds it for as long as the offer is
        // wired up. An empty callback just closes the screen.
        m_rewardedButton->AddListener([this, onFreeBoostTaken = std::move(onFreeBoostTaken)] {
            // Both buttons go at once, so a second tap during the fade gives nothing twice.
            SetButtonsInteractable(false);
            if (onFreeBoostTaken) onFreeBoostTaken();
            Hide();
        });
    }
    CanvasController<FreeBoostCanvasController>::Show();
}

void FreeBoostCanvasController::SetButtonsInteractable(bool on) {
    for (engine::Button* button : {m_skipButton, m_rewardedButton})
        if (button) button->SetInteractable(on);
}

} // namespace game
