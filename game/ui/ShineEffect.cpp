/*
 * Moves the object's rect from a start to an end position as a tween, either once through Shine or
 * repeatedly through a routine that calls Shine.
 */
#include "game/ui/ShineEffect.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace game {

void ShineEffect::Awake() { _rectTransform = &engine::RectTransform::Of(GetGameObject()); }

void ShineEffect::ShineLoop(float coolDownPerShine) {
    // Ends an earlier loop first, so two loops never restart each other's sweep.
    StopRoutine(_shineRoutine);
    _shineRoutine = StartRoutine(Loop(coolDownPerShine));
}

engine::Routine ShineEffect::Loop(float pause) {
    while (true) {
        // The wait comes first: with a pause of 2, the first sweep starts after two seconds.
        co_await engine::WaitSeconds{pause};
        Shine();
    }
}

void ShineEffect::Shine() {
    if (!_rectTransform) return;
    _shineTween.Kill();
    _rectTransform->SetAnchoredPosition(m_shineStart);
    _shineTween = engine::DOAnchorPos(engine::TweenSystem::Of(GetRuntime()), *_rectTransform, m_shineEnd, m_duration)
                      .SetLink(WeakSelf());
}

void ShineEffect::StopShine() {
    _shineTween.Kill();
    StopRoutine(_shineRoutine);
}

} // namespace game
