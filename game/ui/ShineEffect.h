#pragma once
// A shine that sweeps across a button, once or on a loop with a pause between sweeps.
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

#include <glm/vec2.hpp>

namespace engine {
class RectTransform;
}

namespace game {

class ShineEffect : public engine::Behaviour {
public:
    glm::vec2 m_shineStart{-300.0f, 0.0f};
    glm::vec2 m_shineEnd{300.0f, 0.0f};
    float m_duration = 0.6f;

    void Awake() override;
    void OnDisable() override { StopShine(); }

    void ShineLoop(float coolDownPerShine);
    void Shine();
    void StopShine();
    bool IsLooping() const { return IsRoutineRunning(_shineRoutine); }

private:
    engine::Routine Loop(float pause);
    engine::RectTransform* _rectTransform = nullptr;
    engine::Tween _shineTween;
    engine::RoutineId _shineRoutine;
};

} // namespace game
