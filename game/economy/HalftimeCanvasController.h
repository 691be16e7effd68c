#pragma once
// The half-time screen: it offers one boost (stamina or accuracy, alternating by match) for a
// rewarded video, or the player skips it. Either way the match resumes when the screen hides.
#include "engine/tween/Tween.h"
#include "game/economy/RewardedRequest.h"
#include "game/ui/CanvasController.h"

#include <functional>

namespace engine {
class Button;
class GameObject;
class Image;
} // namespace engine

namespace game {

class Booster;

class HalftimeCanvasController : public CanvasController<HalftimeCanvasController> {
public:
    static constexpr float HIDE_DELAY = 0.35f;  // from the finished video to the hide
    static constexpr float BOOST_DELAY = 0.3f;  // from the hide to the boost
    static constexpr float SHINE_TURN = 6.0f;   // seconds per turn of the shine

    engine::GameObject* StaminaUI = nullptr;
    engine::GameObject* AccuracyUI = nullptr;
    engine::Image* CanvasShine = nullptr;
    engine::Button* ClaimBoosterButton = nullptr;
    engine::Button* SkipButton = nullptr;
    Booster* m_staminaBooster = nullptr; // the boost manager's two boosters
    Booster* m_accuracyBooster = nullptr;

    void Show(bool isStaminaBoost, std::function<void()> onComplete, std::function<void()> hideAction);
    void Hide() override;

    bool IsStaminaOffer() const { return _isStaminaBoost; }

private:
    using CanvasController<HalftimeCanvasController>::Show;
    void SetButtonsInteractable(bool on);
    void Claim();

    bool _isStaminaBoost = false;
    engine::Tween _rotationShineTween;
    std::function<void()> _hideAction;
    RewardedRequest _rewarded;
    bool _claimed = false; // this showing's boost was paid
};

} // namespace game
