#pragma once
// Every data asset of data/, loaded once at start-up into plain structs. A malformed file
// throws engine::DataError naming the file and the field.
#include "game/content/PrefabData.h"
#include "game/content/ScreenFiles.h"
#include "game/core/GameMode.h"

#include <filesystem>

namespace game {

struct LevelsAsset {
    Level trainLevel;
    Level matchLevel;
};

void Read(const engine::JsonNode& node, LevelsAsset& levels);

struct GameData {
    LevelsAsset levels;
    GameMode gameMode;
    PrefabsAsset prefabs;
    ScreensAsset screens;
    std::filesystem::path folder; // where the assets came from, for parts that load their own

    static GameData Load(const std::filesystem::path& dataFolder);
};

// The data/ folder: $DRIBBLON_DATA, else data/ beside or above the executable, else the
// source tree's.
std::filesystem::path FindDataFolder(const std::filesystem::path& executable);

} // namespace game
