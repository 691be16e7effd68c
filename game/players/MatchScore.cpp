/*
 * Reads each side's points from its player's stats on every call, so nothing is cached, and a
 * player without a stats object also scores zero.
 */
#include "game/players/MatchScore.h"

#include "game/core/StateMachine.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/OpponentPlayer.h"
#include "game/shooting/UserPlayer.h"

namespace game {
namespace {

int Points(const Player* player) { return player && player->PlayerStats ? player->PlayerStats->MatchPoint : 0; }

} // namespace

MatchScore CurrentMatchScore(const StateMachine& machine) {
    return {Points(machine.UserPlayer), Points(machine.OpponentPlayer)};
}

} // namespace game
