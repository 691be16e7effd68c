#pragma once
// Kinematic while the script flies the ball, simulated from 80 % of the flight on so that
// contacts are reported and the physics engine carries the ball once the script stops.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class Rigidbody;
class Transform;
}

namespace game {

class Ball;

class BallPhysicController : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetPhysicActive(bool enable);
    bool IsPhysicActive() const { return _isPhysicActivated; }
    void ActivatePhysicBasedOnTime(float t);
    void TurnBall(float t);
    // Points the spinning holder at the basket; called before each throw.
    void ResetRotation();

    static constexpr float PHYSICS_HANDOVER_T = 0.8f;

    float m_rotatingSpeed = 540.0f;        // degrees per second
    engine::Transform* m_ballHolder = nullptr; // the visible ball, which spins

private:
    engine::Rigidbody* _rigidbody = nullptr;
    Ball* _ball = nullptr;
    bool _isPhysicActivated = false;
    engine::Connection _activateConnection;
    engine::Connection _turnConnection;
};

} // namespace game
