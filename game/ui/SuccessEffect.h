/*
 * Holds the settings of the effect and the handle of its one running tween, so that disabling the
 * component can end it.
 */
#pragma once
// Pop-in: grows from nothing, holds a moment, shrinks away.
#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <glm/vec2.hpp>

namespace engine {
class RectTransform;
}

namespace game {

class SuccessEffect : public engine::Component {
public:
    // OutBack goes slightly past the target scale before it settles.
    engine::Ease m_ease = engine::Ease::OutBack;
    float m_duration = 0.3f;
    float m_targetScale = 1.0f;

    void Awake() override;
    void Start() override;
    void OnDisable() override { _tween.Kill(); }
    engine::Tween SuccessAnim(glm::vec2 pos);

private:
    engine::RectTransform* _rectTransform = nullptr;
    engine::Tween _tween;
};

} // namespace game
