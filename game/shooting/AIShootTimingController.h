#pragma once
// The opponent's shoot clock: after a random first wait around the shot interval, one frame
// of work per frame and a shot whenever the interval has passed since the last one.
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace game {

class Player;
class StateMachine;

class AIShootTimingController : public engine::Behaviour {
public:
    void Awake() override;
    void OnDisable() override;

    void StartShootLoop(StateMachine& machine);
    void EndShootLoop();
    bool IsShooting() const { return IsRoutineRunning(_shotLoop); }

private:
    engine::Routine ShootLoop(StateMachine& machine);

    engine::RoutineId _shotLoop{};
    float _duration = 1.0f;  // seconds between shots, from the statistics when the loop starts
    double _lastTime = 0.0;  // game time of the last shot; never reset
    Player* _opponentPlayer = nullptr;
};

} // namespace game
