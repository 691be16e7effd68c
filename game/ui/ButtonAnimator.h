#pragma once
// Attention animation of the match and booster buttons: an endless swell, a sliding shine
// and a turning glow.
#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace game {

class ShineEffect;
class TurningShineAnim;

class ButtonAnimator : public engine::Component {
public:
    float m_targetScale = 1.08f;
    engine::Ease m_swellingEase = engine::Ease::InOutSine;
    float m_swellDuration = 0.5f;
    ShineEffect* _shineEffect = nullptr;
    TurningShineAnim* _shineAnim = nullptr;
    engine::Tween m_swellTween;

    void SwellAnim();
    void ShineLoop();
    void TurningShineLoop();
    void StopAllAnim();
};

} // namespace game
