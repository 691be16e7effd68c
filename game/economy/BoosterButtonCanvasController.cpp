/*
 * Shows and hides the two booster buttons and ties a tap to a rewarded video. The two show methods
 * look up the button's parts, replace its tap listener and fade it in; a tap goes through
 * DisplayRewarded, whose success branch hides that button and runs the boost callback. A fade
 * changes the look over time, while the flags that let a button take taps switch at once. Both
 * buttons share one fade tween and one rewarded request.
 */
#include "game/economy/BoosterButtonCanvasController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "game/ui/ButtonAnimator.h"

namespace game {

// Fills in only what is still null, so it can run again before each show and pick up a button
// assigned after Awake.
void BoosterButtonCanvasController::FindParts() {
    auto find = [](engine::Button* button, ButtonAnimator*& animator, engine::CanvasGroup*& group) {
        if (!button) return;
        engine::GameObject& object = button->GetGameObject();
        if (!animator) animator = object.GetComponent<ButtonAnimator>();
        if (!group) group = object.GetComponent<engine::CanvasGroup>();
        // The fades and the tap flags work through a group, so a button without one is given one.
        if (!group) group = object.AddComponent<engine::CanvasGroup>();
    };
    find(m_staminaButton, _stmButtonAnimator, _stmButtonGroup);
    find(m_accButton, _accButtonAnimator, _accButtonGroup);
}

void BoosterButtonCanvasController::Awake() {
    FindParts();
    // Both start hidden at once, without a fade.
    for (engine::CanvasGroup* group : {_stmButtonGroup, _accButtonGroup}) {
        if (!group) continue;
        group->SetAlpha(0.0f);
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
    }
    CanvasController<BoosterButtonCanvasController>::Awake();
}

void BoosterButtonCanvasController::OnDisable() { _buttonFadeTween.Kill(); }

void BoosterButtonCanvasController::ShowBoostButton(engine::Button* button, ButtonAnimator* animator,
                                                    engine::CanvasGroup* group, std::function<void()> onBoost,
                                                    std::function<void()> hide, RewardType type) {
    if (!button) return;
    // Without this, each show would add another listener and a single tap would ask for several
    // videos.
    button->RemoveAllListeners();
    // Each button starts its own boost: the schedule may show the other button while this
    // one's video still plays.
    button->AddListener([this, hide = std::move(hide), type, onBoost = std::move(onBoost)] {
        // The callbacks are passed as copies: the listener stays on the button, and after a
        // skipped or failed video the next tap needs them again.
        DisplayRewarded(hide, type, onBoost);
    });
    ShowButton(animator, group);
}

void BoosterButtonCanvasController::ShowStaminaButton(std::function<void()> onBoost) {
    FindParts();
    ShowBoostButton(m_staminaButton, _stmButtonAnimator, _stmButtonGroup, std::move(onBoost),
                    [this] { HideStaminaButton(); }, RewardType::StaminaBoost);
}

void BoosterButtonCanvasController::ShowAccuracyButton(std::function<void()> onBoost) {
    FindParts();
    ShowBoostButton(m_accButton, _accButtonAnimator, _accButtonGroup, std::move(onBoost),
                    [this] { HideAccButton(); }, RewardType::AccuracyBoost);
}

void BoosterButtonCanvasController::HideStaminaButton() { HideButton(_stmButtonAnimator, _stmButtonGroup); }

void BoosterButtonCanvasController::HideAccButton() { HideButton(_accButtonAnimator, _accButtonGroup); }

void BoosterButtonCanvasController::ShowButton(ButtonAnimator* animator, engine::CanvasGroup* group) {
    if (!group) return;
    // The tween field serves both buttons, so a new fade ends the one still running, whichever
    // button it belongs to.
    _buttonFadeTween.Kill();
    _buttonFadeTween = engine::DOFade(Tweens(), *group, 1.0f, BUTTON_FADE_IN).SetLink(WeakSelf());
    if (animator) {
        animator->ShineLoop();
        animator->SwellAnim();
        animator->TurningShineLoop();
    }
    // Set at once rather than at the end of the fade, so the button takes taps while still fading
    // in.
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
}

void BoosterButtonCanvasController::HideButton(ButtonAnimator* animator, engine::CanvasGroup* group) {
    if (!group) return;
    _buttonFadeTween.Kill();
    _buttonFadeTween = engine::DOFade(Tweens(), *group, 0.0f, BUTTON_FADE_OUT).SetLink(WeakSelf());
    if (animator) animator->StopAllAnim();
    // Taps stop before the button has faded out, so a late tap cannot ask for a second video.
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
}

void BoosterButtonCanvasController::DisplayRewarded(std::function<void()> onAction, RewardType rewardType,
                                                    std::function<void()> onBoost) {
    // The first three outcomes only log: the button stays up and can be tapped again.
    _rewarded.Display(rewardType, {
        .onNotReady = [] { engine::Log::Info("[AD]: booster Not Ready"); },
        .onFailed = [] { engine::Log::Info("[AD]: booster Fail"); },
        .onSkipped = [] { engine::Log::Info("[AD]: booster Skip"); },
        .onSuccess = [onAction = std::move(onAction), onBoost = std::move(onBoost)] {
            // Either callback may be empty, and calling an empty std::function would throw.
            if (onAction) onAction();
            if (onBoost) onBoost();
        },
    });
}

void BoosterButtonCanvasController::Hide() {
    // The button groups are not changed here, which is why IsButtonShown also asks whether the
    // canvas is shown.
    CanvasController<BoosterButtonCanvasController>::Hide();
    for (ButtonAnimator* animator : {_stmButtonAnimator, _accButtonAnimator})
        if (animator) animator->StopAllAnim();
}

bool BoosterButtonCanvasController::IsButtonShown(const engine::Button* button) const {
    const engine::CanvasGroup* group = button == m_staminaButton ? _stmButtonGroup
                                       : button == m_accButton   ? _accButtonGroup
                                                                 : nullptr;
    // The null check on button matters because a null argument equals an unassigned
    // m_staminaButton above. Interactable stands for "up", so a button fading in counts and one
    // fading out does not.
    return button && group && IsShown() && group->Interactable();
}

} // namespace game
