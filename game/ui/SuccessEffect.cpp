/*
 * Plays a scale-up, hold and scale-down at a given position as one tween sequence, cancelling the
 * one before.
 */
#include "game/ui/SuccessEffect.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"

namespace game {

void SuccessEffect::Awake() { _rectTransform = &engine::RectTransform::Of(GetGameObject()); }

// Zero scale keeps the object unseen until SuccessAnim runs.
void SuccessEffect::Start() { GetTransform().SetLocalScale(glm::vec3(0.0f)); }

engine::Tween SuccessEffect::SuccessAnim(glm::vec2 pos) {
    // Otherwise the old sequence would go on changing the same scale.
    _tween.Kill();
    engine::Transform& t = GetTransform();
    t.SetLocalPosition(glm::vec3(pos, 0.0f));
    t.SetLocalScale(glm::vec3(0.0f));
    auto& tweens = engine::TweenSystem::Of(GetRuntime());
    auto sequence = tweens.CreateSequence();
    sequence.Append(engine::DOScale(tweens, t, m_targetScale, m_duration).SetEase(m_ease));
    // With the default duration the whole effect takes 0.3 + 0.1 + 0.19 = 0.59 seconds.
    sequence.AppendInterval(0.1f);
    sequence.Append(engine::DOScale(tweens, t, 0.0f, 0.19f));
    sequence.SetLink(WeakSelf());
    _tween = sequence;
    return _tween;
}

} // namespace game
