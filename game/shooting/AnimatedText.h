#pragma once
// The floating labels of a basket. Hidden means local scale 0; each text animates its own
// scale and owns the tween that does it.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>

namespace engine {
class TextElement;
}

namespace game {

class AnimatedText : public engine::Behaviour {
public:
    virtual void ShowText() = 0;
    virtual void HideText() = 0;
    engine::TextElement* GetTmp() const { return m_text; }
    bool IsHidden() const;

    engine::Tween TextTween;
    engine::Ease m_animEase = engine::Ease::OutBack;
    float m_duration = 0.35f; // seconds
    engine::TextElement* m_text = nullptr;

protected:
    void SetHidden();
};

// Punches in, lingers, shrinks away; a new punch cuts the running one short.
class PunchableText : public AnimatedText {
public:
    void Awake() override;
    void OnDisable() override;
    void ShowText() override;
    void HideText() override;
    void SetRectPos(const glm::vec2& pos);

    float m_targetScale = 1.0f;
    float m_lifeTime = 0.2f;
    float m_durationRandomness = 0.35f;
    float m_scaleRandomness = 0.3f;
    // Canvas units from the point it is placed at: the basket texts sit below the net, so they
    // neither cover the hoop nor hide behind the bars at the top of the screen.
    glm::vec2 m_screenOffset{0.0f};
    static constexpr float DISAPPEAR_DURATION = 0.3f;

private:
    float _disappearDuration = DISAPPEAR_DURATION;
    engine::Sequence _pointTextSeq;
};

// Pulses while the player is slowed down by exhaustion.
class SlowDownText : public AnimatedText {
public:
    void Awake() override;
    void ShowText() override;
    void HideText() override;

    float m_targetScale = 1.15f;

private:
    void PulseToTarget();
};

class YouBenchedText : public AnimatedText {
public:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void ShowText() override;
    void HideText() override;

    float m_targetScale = 1.0f;

private:
    engine::Connection _matchFinished;
};

// Counts baskets in a row; never shown, only reset.
class StrikeText : public AnimatedText {
public:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void ShowText() override {}
    void HideText() override { ResetStrike(); }
    void ResetStrike();
    float GetTargetScale() const;
    int StrikeCount() const { return _strikeCount; }

    float m_targetScale = 1.0f;
    glm::vec4 m_maxStrikeCountColor{1.0f, 0.45f, 0.1f, 1.0f};

private:
    glm::vec4 _defaultColor{1.0f};
    engine::TextElement* _text = nullptr;
    int _strikeCount = 0;
    engine::Connection _matchFinished;
};

} // namespace game
