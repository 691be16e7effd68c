/*
 * Turns the current upgrade table values into the numbers on the PlayerStats component of the same
 * object. UpdateStats does the copying, called by Start and by the GameManager::OnUpgraded event
 * while connected. The strength check compares those copied numbers with an opponent's, so it
 * answers false until the component has been found.
 */
#include "game/players/UserStatSetter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/core/GameManager.h"
#include "game/players/LeaderboardData.h"
#include "game/players/PlayerStats.h"
#include "game/players/PlayerStatsTables.h"
#include "game/shooting/Player.h"
#include "game/shooting/ZoneValues.h"

namespace game {

void UserStatSetter::Start() {
    _playerStats = GetGameObject().GetComponent<PlayerStats>();
    UpdateStats();
    if (_playerStats) _playerStats->PlayerCategory = static_cast<int>(LeaderboardData::Current().GetPlayerCategory());
}

void UserStatSetter::OnEnable() {
    // The lambda holds this, so OnDisable has to break the connection.
    _upgraded = GameManager::OnUpgraded.Connect([this] { UpdateStats(); });
}

void UserStatSetter::OnDisable() { _upgraded.Disconnect(); }

void UserStatSetter::UpdateStats() {
    if (!_playerStats) _playerStats = GetGameObject().GetComponent<PlayerStats>();
    if (!_playerStats) return;
    const PlayerStatsTables& tables = PlayerStatsTables::Current();
    PlayerStats& stats = *_playerStats;
    stats.ShootAccuracy = tables.CurrentAccuracy();
    stats.Stamina = tables.CurrentStamina() * 0.25f;
    stats.InComePerShoot = tables.CurrentIncome();
    stats.PointPerShoot = CurrentZoneValues().pointPerShoot;
    PlayerExhaustStats& exhaust = stats.GetPlayerExhaustStats();
    exhaust.MaxExhaustionTime = stats.Stamina;
    const float firstStamina = tables.FirstStamina();
    const float normalisedStamina = firstStamina > 0.0f ? stats.Stamina / firstStamina : 0.0f;
    // Scaled from m_restSpeed, not from the last RestSpeed, so repeated upgrades do not compound.
    // With current stamina 16 and first stamina 8, Stamina is 4 and the factor 0.5.
    exhaust.RestSpeed = normalisedStamina * exhaust.m_restSpeed;
}

bool UserStatSetter::IsPlayerStrongEnoughToMatch() const {
    if (!_playerStats) return false;
    for (Player* player : GetRuntime().GetScene().FindObjectsOfType<Player>()) {
        if (player->IsUserPlayer() || !player->PlayerStats) continue;
        const PlayerStats& opponent = *player->PlayerStats;
        // The first non-user player that has statistics decides; later ones are not looked at.
        return _playerStats->ShootAccuracy >= opponent.ShootAccuracy && opponent.Stamina <= _playerStats->Stamina;
    }
    return false; // no opponent to compare with
}

} // namespace game
