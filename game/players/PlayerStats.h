#pragma once
// A player's statistics: accuracy, stamina, income, points and shots, and the exhaustion
// record that the exhaustion controller works on.
#include "engine/core/Behaviour.h"
#include "engine/tween/AnimationCurve.h"

#include <string>

namespace game {

// Exhaustion tuning and state. Times are in seconds of work.
class PlayerExhaustStats {
public:
    float m_sweatParticleStartTime = 0.5f; // fractions of the maximum
    float m_beingRedStartTime = 0.6f;
    float m_exhaustAmountPerShoot = 0.12f; // in units of the base stamina
    float m_tireSpeed = 1.0f;
    float m_restSpeed = 5.0f;

    float CurrentExhaustionTime = 0.0f;
    float MaxExhaustionTime = 0.0f;
    float RestSpeed = 0.0f;

    float TireSpeed() const { return m_tireSpeed; }
    void SetTireSpeed(float speed) { m_tireSpeed = speed; }
    float SweatParticleStartTime() const { return m_sweatParticleStartTime * MaxExhaustionTime; }
    float BeingRedStartTime() const { return m_beingRedStartTime * MaxExhaustionTime; }
    // Scaled by the base stamina (the first stamina product × 0.25).
    float ExhaustAmountPerShoot() const;
    void SetExhaustAmountPerShoot(float amount) { m_exhaustAmountPerShoot = amount; }
    void MultiplyRestSpeed(float multiplier) { RestSpeed = m_restSpeed * multiplier; }
};

class PlayerStats : public engine::Behaviour {
public:
    // Editor values.
    float m_shootDuration = 2.0f;
    // A plain arc: up 1.2 m over the straight line at mid-flight.
    engine::AnimationCurve m_ballYCurve{{{0.0f, 0.0f, 4.8f, 4.8f}, {0.5f, 1.2f, 0.0f, 0.0f}, {1.0f, 0.0f, -4.8f, -4.8f}}};
    PlayerExhaustStats m_playerExhaustStats;

    float ShootDuration() const { return m_shootDuration; }
    void SetShootDuration(float seconds) { m_shootDuration = seconds; }
    const engine::AnimationCurve& BallYCurve() const { return m_ballYCurve; }
    void SetBallYCurve(const engine::AnimationCurve& curve) { m_ballYCurve = curve; }
    PlayerExhaustStats& GetPlayerExhaustStats() { return m_playerExhaustStats; }
    const PlayerExhaustStats& GetPlayerExhaustStats() const { return m_playerExhaustStats; }

    float BallMovementDuration = 1.0f;
    float Stamina = 0.0f;
    std::string PlayerName = "YOU";
    int PlayerCategory = 0; // the league category's value
    int PlayerRankIndex = 0;
    int MatchPoint = 0;
    float ShootCount = 0.0f;
    int ShootAccuracy = 0;
    int InComePerShoot = 0;
    int PointPerShoot = 0;

    void Add3PointToMatchPts() { MatchPoint += PointPerShoot; }
    void ResetMatchPts() { MatchPoint = 0; }
    void UpdateShootCount() { ShootCount += 1.0f; }
    // Points over three per shot, as a whole percentage capped at 100; 0 before any shot.
    int GetPlayerFG() const;
};

} // namespace game
