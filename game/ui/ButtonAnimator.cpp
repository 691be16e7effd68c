/*
 * Starts and stops a button's attention effects: the swell is a tween owned here, while both
 * shines are handed to optional components and skipped when those are null.
 */
#include "game/ui/ButtonAnimator.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "game/ui/ShineEffect.h"
#include "game/ui/TurningShineAnim.h"

namespace game {

void ButtonAnimator::SwellAnim() {
    // Ends the earlier endless loop first; otherwise two tweens would write the same scale.
    m_swellTween.Kill();
    m_swellTween = engine::DOScale(engine::TweenSystem::Of(GetRuntime()), GetTransform(), m_targetScale, m_swellDuration)
                       .SetEase(m_swellingEase)
                       .SetLoops(-1, engine::LoopType::Yoyo)
                       .SetLink(WeakSelf());
}

void ButtonAnimator::ShineLoop() {
    if (_shineEffect) _shineEffect->ShineLoop(GetRuntime().GetRandom().Range(2.0f, 4.0f));
}

void ButtonAnimator::TurningShineLoop() {
    if (_shineAnim) _shineAnim->ShineLoop();
}

void ButtonAnimator::StopAllAnim() {
    m_swellTween.Kill();
    // Killing the tween leaves the scale wherever the swell had got to, so it is put back by hand.
    GetTransform().SetLocalScale(glm::vec3(1.0f));
    if (_shineEffect) _shineEffect->StopShine();
    if (_shineAnim) _shineAnim->StopShine();
}

} // namespace game
