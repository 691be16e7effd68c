#include "game/content/ShootingContent.h"

namespace game {

void RegisterShootingTemplates(engine::Runtime&, const GameData&) {}

void BuildShootingScene(engine::Runtime&, const GameData&) {}

} // namespace game
