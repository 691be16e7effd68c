#pragma once
// What the looks part of the game adds to the scene: the figures' animations, the
// cheerleader templates, and the objects that live for the whole run.
#include "engine/core/Runtime.h"
#include "game/content/GameData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace game {

void RegisterLooksTemplates(engine::Runtime& runtime, const GameData& data);
void BuildLooksScene(engine::Runtime& runtime, const GameData& data);

// Loads data/animations.json into FigureAnimations(); a malformed file throws DataError.
void LoadFigureAnimations(const std::filesystem::path& dataFolder);
// The cheerleader object templates, three looks (the booster takes the first three).
const std::vector<std::string>& CheerleaderTemplateNames();

} // namespace game
