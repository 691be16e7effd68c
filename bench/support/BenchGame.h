#pragma once
// The game's scene and systems as the app builds them, headless, with its preference store in
// a fresh temporary folder (removed at the end): what the whole-game benchmarks run.
#include "engine/core/Runtime.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/Preferences.h"
#include "game/content/GameScene.h"
#include "game/economy/RemoteConfigUtility.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

class BenchGame {
public:
    explicit BenchGame(const std::string& name, uint64_t seed = 5)
        : _folder(std::filesystem::temp_directory_path() / name),
          runtime(engine::RuntimeConfig{.seed = seed, .headless = true}) {
        game::RemoteConfigUtility::Install(_remote, DRIBBLON_VERSION);
        runtime.SetService<engine::Preferences>(&_preferences);
        game::GameScene::AddSystems(runtime);
        game::GameScene::Build(runtime, game::GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"));
    }

private:
    // First in, last out: the folder is emptied before the store opens and after it closes.
    struct Folder {
        explicit Folder(std::filesystem::path p) : path(std::move(p)) { std::filesystem::remove_all(path); }
        ~Folder() { std::filesystem::remove_all(path); }
        std::filesystem::path path;
    } _folder;
    engine::Preferences _preferences{_folder.path};
    engine::RemoteConfig _remote;

public:
    engine::Runtime runtime;
    engine::HeadlessDriver driver{runtime};
};

// The q-quantile (0..1) of samples already sorted.
inline double Quantile(const std::vector<double>& sorted, double q) {
    return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
}

} // namespace bench
