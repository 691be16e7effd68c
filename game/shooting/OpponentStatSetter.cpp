/*
 * Turns the current league opponent and the difficulty multiplier into the playing statistics of
 * this opponent. Start fetches the components and calls SetOpponentStats, which can also be called
 * again later to derive everything afresh. The unscaled accuracy and stamina are kept as defaults
 * beside the scaled ones.
 */
#include "game/shooting/OpponentStatSetter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/players/DifficultyManager.h"
#include "game/players/LeaderboardData.h"
#include "game/players/OpponentTeamManager.h"
#include "game/players/PlayerStats.h"
#include "game/players/PlayerStatsTables.h"
#include "game/shooting/ZoneValues.h"

#include <algorithm>
#include <glm/common.hpp>

namespace game {

int OpponentStatSetter::ScaledAccuracy(int baseAccuracy, float multiplier) {
    // 70 at 1.15 gives 80. There is no upper limit, so the result can pass 100.
    return static_cast<int>(static_cast<float>(baseAccuracy) * multiplier); // truncated toward zero
}

float OpponentStatSetter::ScaledStamina(int baseStamina, float multiplier) {
    // A quarter of the scaled value: 80 at 1.5 gives 30.
    return multiplier * static_cast<float>(baseStamina) * 0.25f;
}

float OpponentStatSetter::ShotInterval(int accuracy) {
    // Clamped because scaled accuracy may exceed 100. Accuracy 60 gives 1.75 - 1.35 * 0.6 = 0.94
    // seconds.
    const float t = std::clamp(static_cast<float>(accuracy) / 100.0f, 0.0f, 1.0f);
    return glm::mix(SLOWEST_SHOT, FASTEST_SHOT, t);
}

void OpponentStatSetter::Start() {
    _playerStats = GetGameObject().GetComponent<PlayerStats>();
    if (OpponentTeamManager* league = OpponentTeamManager::Instance()) _opponent = league->GetCurrentOpponent();
    SetOpponentStats();
}

void OpponentStatSetter::SetOpponentStats() {
    if (!_playerStats) _playerStats = GetGameObject().GetComponent<PlayerStats>();
    if (!_playerStats) return;
    OpponentTeamManager* league = OpponentTeamManager::Instance();
    // Falls back to the opponent remembered by Start when the league manager is absent.
    const Opponent current = league ? league->GetCurrentOpponent() : _opponent;
    const float multiplier = DifficultyManager::CurrentMultiplier();
    PlayerStats& stats = *_playerStats;

    stats.PlayerName = NameGenerator::GetRandomName(GetRuntime().GetRandom());
    _defaultAccuracy = current.stats.accuracy;
    stats.ShootAccuracy = ScaledAccuracy(current.stats.accuracy, multiplier);
    _defaultStamina = static_cast<float>(current.stats.stamina);
    stats.Stamina = ScaledStamina(current.stats.stamina, multiplier);
    stats.PointPerShoot = CurrentZoneValues().pointPerShoot;
    // Uses the scaled accuracy, so it must follow the assignment above.
    stats.SetShootDuration(ShotInterval(stats.ShootAccuracy));
    PlayerExhaustStats& exhaust = stats.GetPlayerExhaustStats();
    exhaust.MaxExhaustionTime = stats.Stamina;
    const float firstStamina = PlayerStatsTables::Current().FirstStamina();
    // Rest speed grows with stamina relative to the first table value: 30 against 20 gives 1.5. A
    // first value of zero yields 0 instead of a division by zero.
    exhaust.MultiplyRestSpeed(firstStamina > 0.0f ? stats.Stamina / firstStamina : 0.0f);
}

} // namespace game
