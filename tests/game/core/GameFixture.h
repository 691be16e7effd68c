#pragma once
// A headless runtime with the game's static accessors pointed at it and a preference
// store in a fresh temporary folder.
#include "engine/core/Runtime.h"
#include "engine/storage/Preferences.h"
#include "game/core/EventSystemManager.h"
#include "game/core/Singleton.h"
#include "tests/support/TempFolder.h"

#include <memory>

namespace gametest {

using TempFolder = engine::test::TempFolder;

struct GameHeadless {
    TempFolder folder;
    engine::Preferences preferences{folder.Path()};
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
    engine::HeadlessDriver driver{*runtime};
    engine::Scene& scene = runtime->GetScene();

    GameHeadless() {
        runtime->SetService<engine::Preferences>(&preferences);
        game::EventSystemManager::Init();
    }
    ~GameHeadless() {
        runtime.reset();
        game::EventSystemManager::Init();
    }
};

} // namespace gametest
