/*
 * Switches the rigidbody between kinematic and simulated, and spins the visible ball. Both follow
 * the ball's ThrowUpdate event while this component is enabled. Ball::InitBall turns physics off
 * for each throw, and the flight steps turn it on again.
 */
#include "game/shooting/BallPhysicController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/StateMachine.h"
#include "game/shooting/Ball.h"
#include "game/shooting/Basket.h"
#include "game/ui/TransformExtensions.h"

namespace game {

void BallPhysicController::Awake() {
    _rigidbody = GetGameObject().GetComponent<engine::Rigidbody>();
    _ball = GetGameObject().GetComponent<Ball>();
    SetPhysicActive(false);
}

void BallPhysicController::OnEnable() {
    if (!_ball) return;
    _activateConnection = _ball->ThrowUpdate.Connect([this](float t) { ActivatePhysicBasedOnTime(t); });
    _turnConnection = _ball->ThrowUpdate.Connect([this](float t) { TurnBall(t); });
}

void BallPhysicController::OnDisable() {
    _activateConnection.Disconnect();
    _turnConnection.Disconnect();
}

void BallPhysicController::SetPhysicActive(bool enable) {
    if (_rigidbody) _rigidbody->SetIsKinematic(!enable);
    _isPhysicActivated = enable;
}

void BallPhysicController::ActivatePhysicBasedOnTime(float t) {
    // The flag limits the switch to one per throw although t keeps growing. In a 1.5 s flight it
    // happens at the first step from 1.2 s on.
    if (t >= PHYSICS_HANDOVER_T && !_isPhysicActivated) SetPhysicActive(true);
}

void BallPhysicController::TurnBall(float) {
    if (!m_ballHolder) return;
    // ThrowUpdate comes once per fixed step, so the fixed delta fits: at 540 degrees per second, a
    // step of 0.02 s turns the ball by 10.8 degrees.
    const float step = GetRuntime().GetTime().FixedDeltaTime();
    m_ballHolder->Rotate(GetTransform().Up() * m_rotatingSpeed * step);
}

void BallPhysicController::ResetRotation() {
    if (!m_ballHolder) return;
    StateMachine* machine = StateMachine::Instance();
    if (machine && machine->Basket) {
        const glm::vec3 target = machine->Basket->GetTransform().Position();
        // When both points coincide there is no direction to look along.
        if (glm::length(target - m_ballHolder->Position()) > 1e-4f) m_ballHolder->LookAt(target);
    }
    // Comes after LookAt, which sets the whole rotation and would overwrite this roll.
    TransformExtensions::SetLocalEulerZ(*m_ballHolder, 90.0f);
}

} // namespace game
