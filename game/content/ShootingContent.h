#pragma once
// What the shooting part of the game adds to the scene: its object templates, and the
// objects that live for the whole run.
#include "engine/core/Runtime.h"
#include "game/content/GameData.h"

namespace game {

void RegisterShootingTemplates(engine::Runtime& runtime, const GameData& data);
void BuildShootingScene(engine::Runtime& runtime, const GameData& data);

} // namespace game
