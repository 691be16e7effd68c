/*
 * Shows and hides the floating labels by tweening their local scale, with zero as the hidden state
 * that Awake sets. TextTween holds the running animation so that hiding can kill it, and the punch
 * text also keeps its whole sequence in _pointTextSeq. The bench and strike texts connect to
 * MatchFinished in Start and disconnect in OnDisable. The strike text only keeps a count and
 * derives a scale from it.
 */
#include "game/shooting/AnimatedText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "game/core/MatchManager.h"
#include "game/ui/RandomExtensions.h"

#include <algorithm>

namespace game {

bool AnimatedText::IsHidden() const { return GetTransform().LocalScale() == glm::vec3(0.0f); }

void AnimatedText::SetHidden() { GetTransform().SetLocalScale(glm::vec3(0.0f)); }

void PunchableText::Awake() { SetHidden(); }

void PunchableText::OnDisable() { HideText(); }

void PunchableText::HideText() {
    _pointTextSeq.Kill();
    SetHidden();
}

void PunchableText::SetRectPos(const glm::vec2& pos) {
    engine::RectTransform::Of(GetGameObject()).SetAnchoredPosition(pos);
}

void PunchableText::ShowText() {
    // Killing the old sequence keeps two tweens from writing the same scale, and the new punch
    // starts from zero.
    HideText();
    engine::Random& random = GameRandom();
    float duration = m_duration;
    if (m_durationRandomness != 0.0f)
        duration = random.Range(duration - m_durationRandomness, duration + m_durationRandomness);
    // The random spread may be as wide as the base time: 0.35 s with a spread of 0.35 gives 0 to
    // 0.7 s, and a wider spread would go below zero.
    duration = std::max(duration, 0.0f);
    float scale = m_targetScale;
    if (m_scaleRandomness != 0.0f) scale = random.Range(scale - m_scaleRandomness, scale + m_scaleRandomness);

    engine::TweenManager& tweens = engine::TweenSystem::Of(GetRuntime());
    engine::Transform& transform = GetTransform();
    _pointTextSeq = tweens.CreateSequence();
    _pointTextSeq.SetLink(WeakSelf());
    // The closing shrink ends at scale zero, which is the hidden state, so no completion callback
    // is needed.
    _pointTextSeq.Append(engine::DOScale(tweens, transform, scale, duration).SetEase(m_animEase))
        .AppendInterval(m_lifeTime)
        .Append(engine::DOScale(tweens, transform, 0.0f, _disappearDuration).SetEase(engine::Ease::InOutQuad));
    TextTween = _pointTextSeq;
}

void SlowDownText::Awake() { SetHidden(); }

void SlowDownText::ShowText() {
    HideText();
    engine::TweenManager& tweens = engine::TweenSystem::Of(GetRuntime());
    // The first tween only brings the label to full size; its completion starts the pulse, which
    // then works from scale 1 rather than from zero.
    TextTween = engine::DOScale(tweens, GetTransform(), 1.0f, m_duration)
                    .SetEase(m_animEase)
                    .SetLink(WeakSelf())
                    .OnComplete([this] { PulseToTarget(); });
}

void SlowDownText::PulseToTarget() {
    engine::TweenManager& tweens = engine::TweenSystem::Of(GetRuntime());
    TextTween = engine::DOScale(tweens, GetTransform(), m_targetScale, m_duration)
                    .SetEase(m_animEase)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetLink(WeakSelf());
}

void SlowDownText::HideText() {
    SetHidden();
    TextTween.Kill();
}

void YouBenchedText::Awake() { SetHidden(); }

void YouBenchedText::Start() {
    _matchFinished = MatchManager::MatchFinished.Connect([this] { HideText(); });
}

void YouBenchedText::OnDisable() {
    _matchFinished.Disconnect();
    HideText();
}

void YouBenchedText::ShowText() {
    // The label is not hidden first, so a call while it is visible continues from its present
    // scale.
    TextTween.Kill();
    TextTween = engine::DOScale(engine::TweenSystem::Of(GetRuntime()), GetTransform(), m_targetScale, m_duration)
                    .SetEase(m_animEase)
                    .SetLink(WeakSelf());
}

void YouBenchedText::HideText() {
    SetHidden();
    TextTween.Kill();
}

void StrikeText::Awake() {
    ResetStrike();
    _text = m_text ? m_text : GetGameObject().GetComponentInChildren<engine::TextElement>(true);
    if (_text) _defaultColor = _text->Color();
}

void StrikeText::Start() {
    _matchFinished = MatchManager::MatchFinished.Connect([this] { ResetStrike(); });
}

void StrikeText::OnDisable() {
    ResetStrike();
    _matchFinished.Disconnect();
}

void StrikeText::ResetStrike() {
    _strikeCount = 0;
    TextTween.Kill();
    SetHidden();
}

float StrikeText::GetTargetScale() const {
    // The first basket gives 1.0 and the second 1.4; the third would give 1.8 and is capped at
    // 1.5. After a reset the count of 0 gives 0.6.
    return std::min(1.5f, 1.0f + (static_cast<float>(_strikeCount) - 1.0f) * 0.4f);
}

} // namespace game
