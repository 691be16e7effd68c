#include "game/content/ZonesContent.h"

namespace game {

void RegisterZonesTemplates(engine::Runtime&, const GameData&) {}

void BuildZonesScene(engine::Runtime&, const GameData&) {}

} // namespace game
