#pragma once
// A glow behind a button that turns about its forward axis.
#include "engine/core/Behaviour.h"

namespace game {

class TurningShineAnim : public engine::Behaviour {
public:
    float m_shineSpeed = 45.0f; // degrees per second

    void OnDisable() override { StopShine(); }
    void ShineLoop();
    void StopShine();
    bool IsTurning() const { return IsRoutineRunning(_rotation); }

private:
    engine::Routine Rotate();
    engine::RoutineId _rotation;
};

} // namespace game
