#pragma once
// What the user's team and ranking add to the scene: the team selection manager and its
// transfer offer screen (data/ui/teamselection.json).
#include "engine/core/Runtime.h"
#include "game/content/GameData.h"

namespace game {

struct OpponentTeamsData;

void BuildTeamsScene(engine::Runtime& runtime, const GameData& data, const OpponentTeamsData& teams);

} // namespace game
