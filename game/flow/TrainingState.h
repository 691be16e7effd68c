#pragma once
// The shooting loop of training: the user shoots as long as they like, rests while not
// aiming, earns money for every basket and advances through the zones.
#include "engine/core/Event.h"
#include "game/core/State.h"

namespace game {

class TrainingState : public State {
public:
    static constexpr const char* TOTAL_TRAIN_SHOOT_COUNT = "TotalTrainShootCount";

    const char* Name() const override { return "TrainingState"; }
    void OnStateEnter(StateMachine& machine) override;
    void OnStateUpdate(StateMachine& machine) override;
    void OnStateExit(StateMachine& machine) override;

    void AddEvents(StateMachine& machine);
    void RemoveEvents(StateMachine& machine);
    void ShowUI();

    static void IncreaseTotalTrainShootCount(bool isPerfect);
    static int GetTotalTrainShootCount();
    void DisplayInterstitialOnTraining(bool isPerfect);
    void DisplayInterstitialOnTraining();

    bool ChallengeTime = false;

private:
    float _lastInterTime = 0.0f;
    bool _trainingRemote = false;
    float _trainingRemoteTime = 120.0f;
    engine::Connection _shootCount;
    engine::Connection _interOnSuccess;
    engine::Connection _interOnFail;
    engine::Connection _upgradedOrange;
    engine::Connection _zoneOrange, _zoneCurve, _zoneGreen, _zonePosition, _zoneDuration;
};

} // namespace game
