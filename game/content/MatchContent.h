#pragma once
// What matches add to the scene: the league (data/league.json) with its managers and team
// logos, the match clock (data/match.json), the opponent player's template and the versus,
// halftime and result screens.
#include "engine/core/Runtime.h"
#include "game/content/GameData.h"

namespace game {

class StateMachine;

inline constexpr const char* OPPONENT_PLAYER_TEMPLATE = "OpponentPlayer";

void RegisterMatchTemplates(engine::Runtime& runtime, const GameData& data);
// Builds the match's scene objects and hands the states their match data.
void BuildMatchScene(engine::Runtime& runtime, const GameData& data, StateMachine& machine);

} // namespace game
