#pragma once
// Internal to engine/render: the painted definitions behind SpriteAtlas::BuildDefault().
#include <vector>

#include "engine/render/SpriteAtlas.h"

namespace engine::detail {

std::vector<SpriteDef> BuiltInSpriteDefs();

} // namespace engine::detail
