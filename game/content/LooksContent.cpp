#include "game/content/LooksContent.h"

namespace game {

void RegisterLooksTemplates(engine::Runtime&, const GameData&) {}

void BuildLooksScene(engine::Runtime&, const GameData&) {}

} // namespace game
