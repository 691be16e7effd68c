#pragma once
// The game's screens as data (data/ui/<screen>.json, with data/ui/style.json for the look the
// builder adds), loaded once at start-up. Each file is checked for the nodes the scene's wiring
// reaches, so a malformed or incomplete screen fails at load, naming the file and the field,
// before anything is built.
#include "engine/ui/ScreenBuilder.h"

#include <filesystem>
#include <map>
#include <string>

namespace game {

struct ScreensAsset {
    engine::UiStyle style; // with the game's text element, text shadows and button feedback
    std::map<std::string, engine::ScreenDef, std::less<>> screens; // by file name without ".json"

    const engine::ScreenDef& Get(std::string_view name) const;
    engine::BuiltScreen Build(engine::Scene& scene, std::string_view name) const;
};

ScreensAsset LoadScreens(const std::filesystem::path& dataFolder);

} // namespace game
