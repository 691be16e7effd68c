#pragma once
// A thrown ball: the flags of the shot it carries, its thrower, and the pending return to
// the thrower's pool. The flight itself lives in BallThrowController; physics hand-over in
// BallPhysicController; trails in BallEffectController; the net in BallHoopSubscriber.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace game {

class Player;
class BallThrowController;
class BallPhysicController;
class BallHoopSubscriber;
class BallEffectController;

class Ball : public engine::Behaviour {
public:
    void Awake() override;
    void OnDisable() override;

    // Starts a throw: flags, thrower, physics off, flight time, effects.
    void InitBall(bool isShotFail, bool isShotPerfect, Player* sourcePlayer, float ballDuration);
    // Back to the thrower's pool 2 s from now (a pending return is replaced).
    void AddToPoolWithDelay();
    bool IsBallBelongToUserPlayer() const;
    void OnThrowUpdate(float clampedTime);

    BallThrowController* GetBallThrowController() const { return _ballThrowController; }
    BallPhysicController* GetBallPhysicController() const { return _ballPhysicController; }
    BallHoopSubscriber* GetBallHoopSubscriber() const { return _ballHoopSubscriber; }
    BallEffectController* GetBallEffectController() const { return _ballEffectController; }

    // Flight time t of every scripted step.
    engine::Event<float> ThrowUpdate;

    bool IsActive = false;
    int BounceCountWithSound = 0;
    bool IsSuccess = false;
    bool IsPerfect = false;
    // Set by the ring volume the first time this throw passes it: a ball that bounces back
    // up through the ring is one basket, not two.
    bool HasScored = false;
    Player* SourcePlayer() const;
    void SetSourcePlayer(Player* player);

    static constexpr float POOLING_DELAY = 2.0f;       // seconds from the end of a throw
    static constexpr float FIRE_EFFECT_DELAY = 0.06f;  // seconds after the release

private:
    BallThrowController* _ballThrowController = nullptr;
    BallPhysicController* _ballPhysicController = nullptr;
    BallHoopSubscriber* _ballHoopSubscriber = nullptr;
    BallEffectController* _ballEffectController = nullptr;
    engine::Tween _poolingDelayTween;
    engine::Tween _fireDelayTween;
    std::weak_ptr<engine::Component> _sourcePlayer; // the thrower may go with its level
    Player* _sourcePlayerRaw = nullptr;
};

} // namespace game
