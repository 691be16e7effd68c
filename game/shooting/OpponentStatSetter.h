#pragma once
// Derives the opponent's statistics from the league opponent it stands for and the current
// difficulty: accuracy and stamina scaled by the multiplier, the shot interval from the
// accuracy (1.75 s at 0 down to 0.4 s at 100), a fresh handle for a name.
#include "engine/core/Behaviour.h"
#include "game/players/OpponentTeams.h"

namespace game {

class PlayerStats;

class OpponentStatSetter : public engine::Behaviour {
public:
    static constexpr float SLOWEST_SHOT = 1.75f; // seconds between shots at accuracy 0
    static constexpr float FASTEST_SHOT = 0.4f;  // ... at accuracy 100 and above

    void Start() override;
    void SetOpponentStats();

    float DefaultStamina() const { return _defaultStamina; }
    int DefaultAccuracy() const { return _defaultAccuracy; }

    // The statistics of a league opponent at a difficulty multiplier, as SetOpponentStats
    // writes them.
    static int ScaledAccuracy(int baseAccuracy, float multiplier);
    static float ScaledStamina(int baseStamina, float multiplier);
    static float ShotInterval(int accuracy);

private:
    PlayerStats* _playerStats = nullptr;
    Opponent _opponent;
    float _defaultStamina = 0.0f;
    int _defaultAccuracy = 0;
};

} // namespace game
