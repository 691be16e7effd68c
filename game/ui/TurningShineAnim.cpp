/*
 * Turns the object's local z angle a little each frame in an endless routine that ShineLoop
 * restarts and StopShine ends.
 */
#include "game/ui/TurningShineAnim.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace game {

void TurningShineAnim::ShineLoop() {
    StopRoutine(_rotation);
    _rotation = StartRoutine(Rotate());
}

void TurningShineAnim::StopShine() { StopRoutine(_rotation); }

engine::Routine TurningShineAnim::Rotate() {
    while (true) {
        engine::Transform& t = GetTransform();
        glm::vec3 euler = t.LocalEulerAngles();
        // Scaled by frame time: 45 degrees per second over 0.02 s adds 0.9.
        euler.z += GetRuntime().GetTime().DeltaTime() * m_shineSpeed;
        t.SetLocalEulerAngles(euler);
        co_await engine::NextFrame{};
    }
}

} // namespace game
