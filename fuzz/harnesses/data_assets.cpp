// The data assets of data/ (a modded or damaged install): the first line names the file, the
// rest is its text, read into the struct the game loads it into.
#include "engine/anim/AnimationLibrary.h"
#include "engine/storage/JsonAsset.h"
#include "engine/ui/ScreenBuilder.h"
#include "engine/ui/ScreenDef.h"
#include "game/content/GameData.h"
#include "game/content/PrefabData.h"
#include "game/content/UserPlayerLook.h"
#include "game/core/GameMode.h"
#include "game/economy/UpgradeConfigSo.h"
#include "game/players/OpponentTeams.h"
#include "game/shooting/ZonesAsset.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace {

template <class T>
std::function<void(std::string_view, const std::string&)> Asset() {
    return [](std::string_view text, const std::string& name) { (void)engine::ParseJsonAsset<T>(text, name); };
}

const std::map<std::string, std::function<void(std::string_view, const std::string&)>, std::less<>>& Readers() {
    static const std::map<std::string, std::function<void(std::string_view, const std::string&)>, std::less<>> readers = {
        {"gamemode.json", Asset<game::GameMode>()},
        {"levels.json", Asset<game::LevelsAsset>()},
        {"prefabs.json", Asset<game::PrefabsAsset>()},
        {"userplayer.json", Asset<game::UserPlayerLook>()},
        {"zones.json", Asset<game::ZonesAsset>()},
        {"upgradeconfig.json", Asset<game::UpgradeConfigSo>()},
        {"league.json", Asset<game::OpponentTeamsData>()},
        {"ui/style.json", Asset<engine::UiStyle>()},
        {"ui/screen.json", Asset<engine::ScreenDef>()},
        {"animations.json",
         [](std::string_view text, const std::string& name) {
             engine::AnimationLibrary library;
             (void)library.LoadFromJson(text, name);
         }},
    };
    return readers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    const auto reader = Readers().find(input.substr(0, newline));
    if (reader == Readers().end()) return 0;
    try {
        reader->second(input.substr(newline + 1), "data/" + reader->first);
    } catch (const engine::DataError&) {
        // the one refusal the start-up reports before it exits
    }
    return 0;
}
