#pragma once
// The one-time free booster offer: take it (the boost starts at once, no video) or skip it.
// One screen per free booster; they are reached through the boost manager's packages, so the
// controller is not a scene singleton.
#include "game/ui/CanvasController.h"

#include <functional>

namespace engine {
class Button;
}

namespace game {

class ShineEffect;
class TurningShineAnim;

class FreeBoostCanvasController : public CanvasController<FreeBoostCanvasController> {
public:
    static constexpr float SHINE_COOLDOWN = 2.5f; // seconds between shines

    engine::Button* m_skipButton = nullptr;
    engine::Button* m_rewardedButton = nullptr; // takes the free boost
    ShineEffect* m_shineEffect = nullptr;
    TurningShineAnim* m_turningShineAnim = nullptr;

    // The screen's only way in: onFreeBoostTaken runs when the take button is pressed.
    void Show(std::function<void()> onFreeBoostTaken = {}) override;
    void SetButtonsInteractable(bool on);
};

} // namespace game
