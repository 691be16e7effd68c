#pragma once
// What the zones part of the game adds to the scene: its object templates, and the
// objects that live for the whole run.
#include "engine/core/Runtime.h"
#include "game/content/GameData.h"

namespace game {

void RegisterZonesTemplates(engine::Runtime& runtime, const GameData& data);
void BuildZonesScene(engine::Runtime& runtime, const GameData& data);

} // namespace game
