/*
 * Scales the button's transform with tweens: a press shrinks it, and a release runs a two-step
 * sequence past full size and back to 1. Each handler first kills the tweens on that transform, so
 * a press and a release don't fight over the scale.
 */
#include "game/ui/common/ButtonAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"

namespace game::common {

void ButtonAnimator::Awake() {
    _button = GetGameObject().GetComponent<engine::Button>();
    _buttonTransform = &GetTransform();
}

void ButtonAnimator::OnPointerDown(const engine::PointerEventData&) {
    if (!_button || !_button->IsInteractable()) return;
    _activated = true;
    auto& tweens = engine::TweenSystem::Of(GetRuntime());
    tweens.Kill(_buttonTransform);
    engine::DOScale(tweens, *_buttonTransform, DownScale, 0.2f).SetEase(engine::Ease::InFlash).SetLink(WeakSelf());
}

void ButtonAnimator::OnPointerUp(const engine::PointerEventData&) {
    // _activated lets the release through when the button became non-interactable after the press;
    // without it the button would stay shrunken.
    if (!_button || !(_button->IsInteractable() || _activated)) return;
    auto& tweens = engine::TweenSystem::Of(GetRuntime());
    tweens.Kill(_buttonTransform);
    auto sequence = tweens.CreateSequence();
    sequence.Append(engine::DOScale(tweens, *_buttonTransform, UpScale, 0.1f).SetEase(engine::Ease::OutFlash));
    sequence.Append(engine::DOScale(tweens, *_buttonTransform, 1.0f, 0.1f).SetEase(engine::Ease::InFlash));
    sequence.OnComplete([this] { _activated = false; });
    sequence.SetTarget(_buttonTransform).SetLink(WeakSelf());
}

} // namespace game::common
