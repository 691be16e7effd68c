#pragma once
// What the screens part of the game adds to the scene: its object templates, and the
// objects that live for the whole run.
#include "engine/core/Runtime.h"
#include "game/content/GameData.h"

namespace game {

void RegisterScreensTemplates(engine::Runtime& runtime, const GameData& data);
void BuildScreensScene(engine::Runtime& runtime, const GameData& data);

} // namespace game
