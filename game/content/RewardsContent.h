#pragma once
// The boosters (data/boosters.json) with their screens, and the match result screens: the
// won-match needle, the lost-match second chance and the half-time offer (data/ui).
#include "game/content/GameData.h"

namespace engine {
class Runtime;
}

namespace game {

void RegisterRewardsTemplates(engine::Runtime& runtime, const GameData& data);
void BuildRewardsScene(engine::Runtime& runtime, const GameData& data);

} // namespace game
