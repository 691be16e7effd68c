#pragma once
// The opponent rests when exhausted: its shoot clock stops until the remaining stamina is
// back above a threshold drawn from [0.5, 0.9], then the clock restarts.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace game {

class OpponentPlayer;

class AIRestTimingController : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void RestAIAfterExhausted();
    void StopRest();
    bool IsResting() const { return _isResting; }

private:
    engine::Routine Rest();

    bool _isResting = false;
    OpponentPlayer* _player = nullptr;
    engine::RoutineId _restRoutine{};
    engine::Connection _exhausted;
};

} // namespace game
