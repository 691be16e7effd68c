/*
 * Locates the data folder and fills one GameData from it. Load reads the assets in turn, so an
 * exception from one of them leaves the caller with no half-filled value.
 */
#include "game/content/GameData.h"

#include <cstdlib>

namespace game {

void Read(const engine::JsonNode& node, LevelsAsset& levels) {
    engine::Field(node, "trainLevel", levels.trainLevel);
    engine::Field(node, "matchLevel", levels.matchLevel);
}

GameData GameData::Load(const std::filesystem::path& dataFolder) {
    GameData data;
    data.folder = dataFolder;
    data.levels = engine::LoadJsonAsset<LevelsAsset>(dataFolder / "levels.json");
    data.gameMode = engine::LoadJsonAsset<GameMode>(dataFolder / "gamemode.json");
    data.prefabs = engine::LoadJsonAsset<PrefabsAsset>(dataFolder / "prefabs.json");
    data.screens = LoadScreens(dataFolder);
    return data;
}

std::filesystem::path FindDataFolder(const std::filesystem::path& executable) {
    // An empty variable counts as unset; a set one is returned without checking the folder.
    if (const char* env = std::getenv("DRIBBLON_DATA"); env && *env) return env;
    std::error_code ec;
    // For /opt/g/bin/app this tries /opt/g/bin, /opt/g and /opt, but not the root. Errors go to
    // ec, so they count as not found.
    for (auto dir = std::filesystem::absolute(executable, ec).parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "data" / "levels.json", ec)) return dir / "data";
        if (std::filesystem::exists(dir / "share" / "dribblon" / "data" / "levels.json", ec))
            return dir / "share" / "dribblon" / "data";
    }
    return std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data";
}

} // namespace game
