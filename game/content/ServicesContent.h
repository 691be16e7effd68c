#pragma once
// The platform-service components of the scene: the start-up of the outside services,
// device quality, the settings screen and the debug console's game actions.
#include "engine/core/Runtime.h"
#include "game/content/GameData.h"

namespace game {

void BuildServicesScene(engine::Runtime& runtime, const GameData& data);

} // namespace game
