#pragma once
// A headless runtime with the game's static accessors pointed at it and a preference
// store in a fresh temporary folder.
#include "engine/core/Runtime.h"
#include "engine/storage/Preferences.h"
#include "game/core/EventSystemManager.h"
#include "game/core/Singleton.h"

#include <filesystem>
#include <memory>
#include <random>

namespace gametest {

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() / ("dribblon-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

struct GameHeadless {
    TempFolder folder;
    engine::Preferences preferences{folder.Path()};
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
    engine::HeadlessDriver driver{*runtime};
    engine::Scene& scene = runtime->GetScene();

    GameHeadless() {
        game::SceneContext::Set(runtime.get());
        game::SceneContext::SetPreferences(&preferences);
        game::EventSystemManager::Init();
    }
    ~GameHeadless() {
        runtime.reset();
        game::SceneContext::Set(nullptr);
        game::SceneContext::SetPreferences(nullptr);
        game::EventSystemManager::Init();
    }
};

} // namespace gametest
