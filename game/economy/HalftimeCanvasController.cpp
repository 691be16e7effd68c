/*
 * Offers a stamina or accuracy booster at halftime in return for a rewarded video. Show picks the
 * variant and resets the claim; skipping goes straight to Hide, while a successful claim gets
 * there after a delay. Hide runs the caller's hide action, and the booster follows later.
 */
#include "game/economy/HalftimeCanvasController.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/economy/Booster.h"

namespace game {

void HalftimeCanvasController::Show(bool isStaminaBoost, std::function<void()> onComplete,
                                    std::function<void()> hideAction) {
    CanvasController<HalftimeCanvasController>::Show(std::move(onComplete));
    _isStaminaBoost = isStaminaBoost;
    _hideAction = std::move(hideAction);
    _claimed = false;
    // An earlier showing's request is dropped before the buttons come back on.
    _rewarded.Cancel();
    SetButtonsInteractable(true);
    if (ClaimBoosterButton) {
        ClaimBoosterButton->RemoveAllListeners();
        ClaimBoosterButton->AddListener([this] { Claim(); });
    }
    if (StaminaUI) StaminaUI->SetActive(isStaminaBoost);
    if (AccuracyUI) AccuracyUI->SetActive(!isStaminaBoost);
    if (CanvasShine && CanvasShine->GetGameObject().ActiveInHierarchy()) {
        // Stops the previous rotation, so reopening the screen does not stack two turns on one
        // image.
        _rotationShineTween.Kill();
        _rotationShineTween = engine::DORotate(Tweens(), CanvasShine->GetGameObject().GetTransform(),
                                               glm::vec3(0.0f, 0.0f, 360.0f), SHINE_TURN, engine::RotateMode::WorldAxisAdd)
                                  .SetEase(engine::Ease::Linear)
                                  .SetLoops(-1, engine::LoopType::Incremental)
                                  .SetUpdate(true)
                                  .SetLink(WeakSelf());
    }
    if (SkipButton) {
        SkipButton->RemoveAllListeners();
        SkipButton->AddListener([this] { Hide(); });
    }
}

void HalftimeCanvasController::SetButtonsInteractable(bool on) {
    for (engine::Button* button : {ClaimBoosterButton, SkipButton})
        if (button) button->SetInteractable(on);
}

void HalftimeCanvasController::Claim() {
    if (_claimed) return;
    // Copied now, so the reward and the booster stay matched even if the member changes while the
    // video plays.
    const bool stamina = _isStaminaBoost;
    auto giveBack = [this] { SetButtonsInteractable(true); };
    _rewarded.Display(stamina ? RewardType::HalfTimeStaminaBooster : RewardType::HalfTimeAccuracyBooster, {
        .onStart = [this] { SetButtonsInteractable(false); },
        .onNotReady = giveBack,
        .onFailed = giveBack,
        .onSkipped = giveBack,
        .onSuccess = [this, stamina] {
            // Set only on success, so a failed or skipped video can be tried again.
            _claimed = true;
            SetButtonsInteractable(false);
            Booster* booster = stamina ? m_staminaBooster : m_accuracyBooster;
            // Two steps in a row: Hide after HIDE_DELAY, which also runs the hide action, then the
            // boost BOOST_DELAY later. The boost therefore starts after the screen has closed.
            Tweens().DelayedCall(HIDE_DELAY, [this, booster] {
                Hide();
                Tweens().DelayedCall(BOOST_DELAY, [booster] {
                    if (booster) booster->GetBoost();
                }, true).SetLink(booster ? booster->WeakSelf() : std::weak_ptr<engine::Component>());
            }, true).SetLink(WeakSelf());
        },
    });
}

void HalftimeCanvasController::Hide() {
    if (StaminaUI) StaminaUI->SetActive(false);
    if (AccuracyUI) AccuracyUI->SetActive(false);
    SetButtonsInteractable(false);
    _rotationShineTween.Kill();
    if (_hideAction) {
        // Once per showing: the match resumes once.
        auto action = std::move(_hideAction);
        // Cleared before the call, so an action that leads back into Hide cannot run twice. Moving
        // alone is not enough, since a moved-from std::function may still hold something.
        _hideAction = nullptr;
        action();
    }
    CanvasController<HalftimeCanvasController>::Hide();
}

} // namespace game
