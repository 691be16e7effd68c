#include "game/content/ScreensContent.h"

namespace game {

void RegisterScreensTemplates(engine::Runtime&, const GameData&) {}

void BuildScreensScene(engine::Runtime&, const GameData&) {}

} // namespace game
