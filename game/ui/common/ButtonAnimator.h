/*
 * Ties pointer-down and pointer-up events to the scale of the button on the same object, with
 * _activated linking a press to its release.
 */
#pragma once
// Press feedback of every button: shrinks while pressed, overshoots a little on release.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Button;
class Transform;
}

namespace game::common {

class ButtonAnimator : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    static constexpr float DownScale = 0.96f;
    static constexpr float UpScale = 1.02f;
    static constexpr float AnimDuration = 0.4f;

    void Awake() override;
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    bool Activated() const { return _activated; }

private:
    engine::Transform* _buttonTransform = nullptr;
    engine::Button* _button = nullptr;
    // Set by an accepted press and cleared only when the release sequence completes, so it stays
    // true through that animation.
    bool _activated = false;
};

} // namespace game::common
