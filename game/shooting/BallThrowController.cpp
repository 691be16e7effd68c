/*
 * Moves the ball along its scripted path, one position per fixed step, and reports the time t of
 * each step through Ball. Throw stores the end points, stops the flight in progress and starts
 * MoveBall. The routine reads the duration and the curves anew at each step, so a change to them
 * affects a flight already under way.
 */
#include "game/shooting/BallThrowController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/Ball.h"
#include "game/shooting/Player.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace game {

void BallThrowController::Awake() { _ball = GetGameObject().GetComponent<Ball>(); }

void BallThrowController::OnDisable() { StopMoveBall(); }

void BallThrowController::SetBallMovementDuration(float seconds) {
    // Written as a negation so that NaN fails as well. MoveBall divides by this value, so zero
    // must not get through.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        engine::Log::Warning("Ball flight time " + std::to_string(seconds) + " s is not usable; 1 s is used");
        seconds = 1.0f;
    }
    m_ballMovementDuration = seconds;
}

void BallThrowController::Throw(const glm::vec3& startPos, const glm::vec3& targetPos) {
    _startPos = startPos;
    _targetPos = targetPos;
    StopMoveBall();
    _moveBallNumerator = StartRoutine(MoveBall());
}

void BallThrowController::StopMoveBall() {
    if (_moveBallNumerator) StopRoutine(_moveBallNumerator);
}

float BallThrowController::GetCurvedY(float t) const {
    // SourcePlayer turns null once the thrower is gone, so a ball still in the air then goes over
    // to the default arc.
    const Player* thrower = _ball ? _ball->SourcePlayer() : nullptr;
    if (thrower && thrower->PlayerStats) return thrower->PlayerStats->BallYCurve().Evaluate(t);
    return m_defaultYCurve.Evaluate(t);
}

void BallThrowController::InvokeBallEvents(float t) {
    if (_ball) _ball->OnThrowUpdate(t);
}

engine::Routine BallThrowController::MoveBall() {
    float timer = 0.0f;
    engine::Transform& transform = GetTransform();
    for (;;) {
        co_await engine::WaitFixedUpdate{};
        const float t = timer / m_ballMovementDuration;
        // Only the straight climb is clamped. From height 2 to 3 it gives 2.5 at t = 0.5 and stays
        // at 3 beyond t = 1, while the arc curve is still evaluated at the growing t and added on
        // top.
        const float y = GetCurvedY(t) + glm::mix(_startPos.y, _targetPos.y, std::clamp(t, 0.0f, 1.0f));
        const float x = _startPos.x + (_targetPos.x - _startPos.x) * m_xCurve.Evaluate(t);
        const float z = _startPos.z + (_targetPos.z - _startPos.z) * m_zCurve.Evaluate(t);
        transform.SetPosition({x, y, z});
        // Raised after the move, so listeners find the ball at the position that belongs to t.
        InvokeBallEvents(t);
        // Advanced last, so the first step runs with t = 0.
        timer += GetRuntime().GetTime().FixedDeltaTime();
    }
}

} // namespace game
