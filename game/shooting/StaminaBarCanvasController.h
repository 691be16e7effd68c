#pragma once
// The stamina bar above the user player: fill and colour follow the remaining stamina.
#include "engine/core/Behaviour.h"
#include "engine/tween/Gradient.h"

namespace engine {
class CanvasGroup;
class Image;
} // namespace engine

namespace game {

class StaminaBarCanvasController : public engine::Behaviour {
public:
    engine::Image* m_barImage = nullptr; // filled
    engine::Gradient m_staminaGradientColor;

    void Awake() override;

    void SetBar(float t); // colour is the gradient at 1 - t
    void ResetBar() { SetBar(1.0f); }
    void ShowBar();
    void HideBar();
    bool IsShown() const;

private:
    engine::CanvasGroup* _canvasGroup = nullptr;
};

} // namespace game
