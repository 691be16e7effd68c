#pragma once
// The green flash that shoots from the marker to the top of the bar on a perfect release.
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}

namespace game {

class ShootBarPerfectEffect : public engine::Behaviour {
public:
    engine::Image* m_greenEffectImage = nullptr; // filled, laid over the bar
    float m_fillDuration = 0.15f;
    float m_disappearDuration = 2.0f;
    float m_maxAlphaAmount = 1.0f;

    void OnDisable() override;

    void PerfectEffect(float whiteFillAmount);
    void EnablePerfectEffect(float whiteFillAmount);
    void DisablePerfectEffect();

private:
    engine::Sequence _perfectEffectSeq;
};

} // namespace game
