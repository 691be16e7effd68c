#pragma once
// Carries out a shot: animation, outcome, and after the release delay the ball thrown at the
// basket point the outcome picked.
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"
#include "game/core/EventSystemManager.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class Ball;
class HitPoint;
class Player;
class ShootTargetAreaController;
class StateMachine;

class ShootController : public engine::Behaviour {
public:
    static constexpr float SHOOT_DELAY = 0.24f;
    static constexpr float SHOOT_DELAY_FROM_OTHER_ANIMATION = 0.31f;

    engine::Transform* m_copyBall = nullptr; // the ball in the hand, where a throw starts

    void Awake() override;
    void OnDisable() override;

    void Shoot(StateMachine& machine);
    void InternalShoot(StateMachine& machine, bool fail, bool perfect);
    HitPoint* GetTargetPos(StateMachine& machine, bool fail, bool perfect);
    HitPoint* GetFailOrSuccessAreaPos(ShootTargetAreaController& area, bool fail);
    void InitBallAndThrow(bool fail, bool perfect, glm::vec3 targetPos, float ballDuration);
    void TriggerShootEvent(HitPoint* hitPoint, bool fail, bool perfect);

    Ball* LastThrownBall() const { return _lastThrownBall; }
    int ShootIndex() const { return _shootIndex; }
    // The outcome of the last released shot as the bus reports it.
    HitType LastOutcome() const { return _lastOutcome; }
    bool IsBallReleasePending() const;

private:
    void ReleaseBall(StateMachine& machine, bool fail, bool perfect);
    float ShootDelay() const;

    int _shootIndex = 0;
    Player* _player = nullptr;
    engine::Tween _animationDelayTween;
    Ball* _lastThrownBall = nullptr;
    HitType _lastOutcome = HitType::FAIL;
    std::vector<engine::Tween> _pendingReleases;
};

} // namespace game
