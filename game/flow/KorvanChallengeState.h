#pragma once
// The zone challenge: a fixed series of zones, each harder than the last. A basket passes the
// zone and earns the basket income times the zone's number; the third miss in one zone ends
// the challenge, as does passing the last zone. The money is paid on the challenge-over
// screen (collect), never before, so a kill mid-challenge pays nothing twice.
#include "engine/core/Event.h"
#include "engine/tween/AnimationCurve.h"
#include "game/core/Court.h"
#include "game/core/GameMode.h"
#include "game/core/State.h"
#include "game/flow/HoldToPlay.h"
#include "game/shooting/ShootZone.h"

#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace game {

class ShootSubZone;

struct KorvanZone {
    int m_zoneIndex = 0;    // the sub-zone: a spot of the zone schedule (data/zones.json)
    int m_subZoneIndex = 0;
    float m_ballMovementDuration = 1.0f; // seconds of flight
    engine::AnimationCurve m_shootCurve; // empty: the zone's own arc
    game::ShootBarProperties m_shootBarProperties;
    glm::vec4 m_zoneColor{1.0f};
    int m_failShootRight = 3; // not read: three misses end every zone

    const ShootSubZone* SubZone() const; // null when the schedule has no such spot
    float BallMovementDuration() const { return m_ballMovementDuration; }
    const game::ShootBarProperties& ShootBar() const { return m_shootBarProperties; }
    glm::vec4 ZoneColor() const { return m_zoneColor; }
};

class KorvanChallengeState : public State {
public:
    static constexpr int MISSES_ALLOWED = 3;
    static constexpr float START_DELAY = 0.1f; // real seconds: the level's players exist by then

    std::vector<KorvanZone> m_korvanZones;
    std::string m_zoneTrainingPrefab; // object template of the marker on every zone's spot
    std::string m_moneyBall;          // object template of the ball thrown in the challenge
    Level m_challengeLevel;
    CourtMaterial m_challengeMat;

    const char* Name() const override { return "KorvanChallengeState"; }
    void OnStateEnter(StateMachine& machine) override;
    void OnStateUpdate(StateMachine& machine) override;
    void OnStateExit(StateMachine& machine) override;

    void SetZones();
    void SetZone(bool isPerfect);
    void TestForNow(bool isPerfect);
    void IncreaseSuccessCount(bool isPerfect);
    void SetFailLogic();
    void DisableShooting();
    void EnableShooting();
    const KorvanZone* GetCurrentZone() const;

    int SuccessCount() const { return _successCount; }
    int ZoneFailShootCount() const { return _zoneFailShootCount; }
    int ChallengeMoney() const { return _challengeMoney; }
    bool IsOver() const { return _over; }
    // This run's challenges: how many were started and the most zones one of them passed.
    int Played() const { return _played; }
    int BestZone() const { return _bestZone; }

private:
    void Begin(StateMachine& machine);
    void ShowOver();

    StateMachine* _machine = nullptr;
    int _successCount = 0;
    int _zoneFailShootCount = 0;
    int _challengeMoney = 0;
    bool _over = false;
    bool _active = false;
    int _played = 0;
    int _bestZone = 0;
    engine::Connection _shotStarted;
    engine::Connection _onSuccess;
    engine::Connection _onFail;
    HoldToPlay _holdToPlay;
};

} // namespace game
