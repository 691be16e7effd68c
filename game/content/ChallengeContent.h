#pragma once
// What the zone challenge adds to the scene: its zones and court (data/challenge.json), the
// manager with the state that runs it, and its offer, in-game and over screens.
#include "engine/core/Runtime.h"
#include "game/content/GameData.h"

namespace game {

class StateMachine;

void BuildChallengeScene(engine::Runtime& runtime, const GameData& data, StateMachine& machine);

} // namespace game
