#pragma once
// The scripted flight: x and z follow the ball's two curves from the hand to the target,
// y follows the thrower's arc curve on top of a straight climb. Runs at the physics rate
// and never ends on its own; contacts (HittableObject) or a new throw stop it.
#include "engine/core/Behaviour.h"
#include "engine/tween/AnimationCurve.h"

#include <glm/vec3.hpp>

namespace game {

class Ball;

class BallThrowController : public engine::Behaviour {
public:
    void Awake() override;
    void OnDisable() override;

    void Throw(const glm::vec3& startPos, const glm::vec3& targetPos);
    void StopMoveBall(); // physics takes the ball over from here
    bool IsMoving() const { return IsRoutineRunning(_moveBallNumerator); }
    float GetCurvedY(float t) const;
    void InvokeBallEvents(float t);

    float BallMovementDuration() const { return m_ballMovementDuration; }
    void SetBallMovementDuration(float seconds);
    glm::vec3 StartPos() const { return _startPos; }
    glm::vec3 TargetPos() const { return _targetPos; }

    engine::AnimationCurve m_xCurve; // fraction of the way along x over t
    engine::AnimationCurve m_zCurve; // fraction of the way along z over t
    // Arc used when the thrower has no statistics of its own (a ball thrown by a test rig).
    engine::AnimationCurve m_defaultYCurve;
    float m_ballMovementDuration = 1.0f;

private:
    engine::Routine MoveBall();

    engine::RoutineId _moveBallNumerator;
    glm::vec3 _startPos{0.0f};
    glm::vec3 _targetPos{0.0f};
    Ball* _ball = nullptr;
};

} // namespace game
