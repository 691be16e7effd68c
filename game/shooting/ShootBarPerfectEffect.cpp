/*
 * Plays a one-shot flash on the green image: it starts at the given fill and the maximum alpha,
 * fills up to 1 and fades out, in one sequence that is killed before a restart, on disable and on
 * reset.
 */
#include "game/shooting/ShootBarPerfectEffect.h"

#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

namespace game {

void ShootBarPerfectEffect::OnDisable() { _perfectEffectSeq.Kill(); }

void ShootBarPerfectEffect::PerfectEffect(float whiteFillAmount) {
    _perfectEffectSeq.Kill();
    EnablePerfectEffect(whiteFillAmount);
}

void ShootBarPerfectEffect::EnablePerfectEffect(float whiteFillAmount) {
    _perfectEffectSeq.Kill();
    if (!m_greenEffectImage) return;
    engine::TweenManager& tweens = engine::TweenSystem::Of(GetRuntime());
    engine::Image* image = m_greenEffectImage;
    image->SetAlpha(m_maxAlphaAmount);
    image->SetFillAmount(whiteFillAmount);
    _perfectEffectSeq = tweens.CreateSequence();
    _perfectEffectSeq.Insert(0.0f, tweens.Float(whiteFillAmount, 1.0f, m_fillDuration,
                                                [image](float fill) { image->SetFillAmount(fill); }));
    // Both tweens are inserted at time 0, but the fade waits 0.2 s, so with the default durations
    // the fill is complete at 0.15 s, before the image begins to fade.
    _perfectEffectSeq.Insert(0.0f, engine::DOFade(tweens, *image, 0.0f, m_disappearDuration).SetDelay(0.2f));
    _perfectEffectSeq.SetLink(WeakSelf());
}

void ShootBarPerfectEffect::DisablePerfectEffect() {
    _perfectEffectSeq.Kill();
    if (!m_greenEffectImage) return;
    m_greenEffectImage->SetAlpha(0.0f);
    m_greenEffectImage->SetFillAmount(0.0f);
}

} // namespace game
