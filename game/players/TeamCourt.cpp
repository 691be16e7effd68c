/*
 * Passes courtColor as the floor and keyColor as the key to the current level's court, and does
 * nothing while there is no level manager or court.
 */
#include "game/players/TeamCourt.h"

#include "game/core/Court.h"
#include "game/core/LevelManager.h"
#include "game/players/OpponentTeams.h"

namespace game {

void PaintCourt(const OpponentTeamData& team) {
    if (LevelManager::Instance && LevelManager::Instance->Court)
        LevelManager::Instance->Court->SetCourtMaterial({.floor = team.courtColor, .key = team.keyColor});
}

} // namespace game
