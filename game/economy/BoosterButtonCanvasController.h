#pragma once
// The booster buttons beside the court in training: one for the energy drink, one for the
// accuracy boost, shown one at a time by the boost manager's schedule. A tap asks for a rewarded
// video; only a finished one hides the button and starts the boost.
#include "engine/tween/Tween.h"
#include "game/economy/RewardedRequest.h"
#include "game/ui/CanvasController.h"

#include <functional>

namespace engine {
class Button;
class CanvasGroup;
} // namespace engine

namespace game {

class ButtonAnimator;

class BoosterButtonCanvasController : public CanvasController<BoosterButtonCanvasController> {
public:
    static constexpr float BUTTON_FADE_IN = 0.3f;
    static constexpr float BUTTON_FADE_OUT = 0.15f;

    engine::Button* m_staminaButton = nullptr;
    engine::Button* m_accButton = nullptr;

    void Awake() override;
    void OnDisable() override;

    void ShowStaminaButton(std::function<void()> onBoost);
    void ShowAccuracyButton(std::function<void()> onBoost);
    void HideStaminaButton();
    void HideAccButton();
    void ShowButton(ButtonAnimator* animator, engine::CanvasGroup* group);
    void HideButton(ButtonAnimator* animator, engine::CanvasGroup* group);
    // After a finished video: onAction (hide the button), then onBoost (start its boost).
    void DisplayRewarded(std::function<void()> onAction, RewardType rewardType, std::function<void()> onBoost);
    void Hide() override;

    // A button that is up (or fading in) and takes taps.
    bool IsButtonShown(const engine::Button* button) const;

private:
    void FindParts();
    void ShowBoostButton(engine::Button* button, ButtonAnimator* animator, engine::CanvasGroup* group,
                         std::function<void()> onBoost, std::function<void()> hide, RewardType type);

    ButtonAnimator* _stmButtonAnimator = nullptr;
    ButtonAnimator* _accButtonAnimator = nullptr;
    engine::CanvasGroup* _stmButtonGroup = nullptr;
    engine::CanvasGroup* _accButtonGroup = nullptr;
    engine::Tween _buttonFadeTween;
    RewardedRequest _rewarded;
};

} // namespace game
