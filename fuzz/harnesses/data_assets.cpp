// The data assets of data/ (a modded or damaged install): the first line names the file, the
// rest is its text, read into the struct the game loads it into.
#include "engine/anim/AnimationLibrary.h"
#include "engine/ui/ScreenBuilder.h"
#include "engine/ui/ScreenDef.h"
#include "fuzz/support/NamedAsset.h"
#include "game/content/GameData.h"
#include "game/content/PrefabData.h"
#include "game/content/UserPlayerLook.h"
#include "game/core/GameMode.h"
#include "game/economy/UpgradeConfigSo.h"
#include "game/players/OpponentTeams.h"
#include "game/shooting/ZonesAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::AssetReaders readers = {
        {"gamemode.json", fuzz::JsonAsset<game::GameMode>()},
        {"levels.json", fuzz::JsonAsset<game::LevelsAsset>()},
        {"prefabs.json", fuzz::JsonAsset<game::PrefabsAsset>()},
        {"userplayer.json", fuzz::JsonAsset<game::UserPlayerLook>()},
        {"zones.json", fuzz::JsonAsset<game::ZonesAsset>()},
        {"upgradeconfig.json", fuzz::JsonAsset<game::UpgradeConfigSo>()},
        {"league.json", fuzz::JsonAsset<game::OpponentTeamsData>()},
        {"ui/style.json", fuzz::JsonAsset<engine::UiStyle>()},
        {"ui/screen.json", fuzz::JsonAsset<engine::ScreenDef>()},
        {"animations.json",
         [](std::string_view text, const std::string& name) {
             engine::AnimationLibrary library;
             (void)library.LoadFromJson(text, name);
         }},
    };
    fuzz::ReadNamedAsset(readers, data, size);
    return 0;
}
