#include "game/content/BasketContent.h"

namespace game {

void RegisterBasketTemplates(engine::Runtime&, const GameData&) {}

void BuildBasketScene(engine::Runtime&, const GameData&) {}

} // namespace game
