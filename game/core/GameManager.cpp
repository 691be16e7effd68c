/*
 * Stores the level counter in preferences and owns the cycle of the level clone. Navigation calls
 * hand over to the state machine's training intro, whereas InitializeLevel replaces the clone and
 * remembers which level it was built for.
 */
#include "game/core/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "game/core/Singleton.h"
#include "game/core/StateMachine.h"

namespace game {
namespace {

// While this is false, the guard in SaveLevel can't trigger, whatever ShouldSaveProgress holds.
constexpr bool IN_EDITOR = false;

} // namespace

void ZentoGameManager::SaveLevel(int targetLevel) {
    if (IN_EDITOR && !ShouldSaveProgress) {
        engine::Log::Info("ShouldSaveProgress is false. Saving is disabled.");
        return;
    }
    if (auto* prefs = GetRuntime().GetService<engine::Preferences>()) {
        prefs->SetInt(LevelSaveString, targetLevel);
        prefs->Save();
    }
}

int ZentoGameManager::GetSavedLevel() const {
    auto* prefs = GetRuntime().GetService<engine::Preferences>();
    // A missing preferences service and a counter that was never saved both give 0, which GetLevel
    // reports as level 1.
    return prefs ? prefs->GetInt(LevelSaveString, 0) : 0;
}

void ZentoGameManager::LevelStart() { OnLevelStart.Invoke(); }
void ZentoGameManager::LevelFail() { OnLevelFail.Invoke(); }
void ZentoGameManager::LevelComplete() { OnLevelComplete.Invoke(); }

void GameManager::Awake() { Instance = this; }

void GameManager::Start() {
    if (auto* machine = StateMachine::Instance()) machine->SetTrainIntroState();
}

void GameManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameManager::PreviousLevel() {
    SaveLevel(GetLevelIndex() - 1);
    if (auto* machine = StateMachine::Instance()) machine->SetTrainIntroState();
}

void GameManager::RestartLevel() {
    if (auto* machine = StateMachine::Instance()) machine->SetTrainIntroState();
}

void GameManager::SkipLevel() {
    if (auto* machine = StateMachine::Instance()) machine->SetTrainIntroState();
}

void GameManager::JumpToLevel(int targetLevel) {
    // The argument counts from 1 and the saved counter from 0: jumping to level 5 stores 4, and
    // GetLevel then returns 5.
    SaveLevel(targetLevel - 1);
    if (auto* machine = StateMachine::Instance()) machine->SetTrainIntroState();
}

void GameManager::LevelCompleted() {
    // Saved before the event is raised, so listeners that ask for the level already see the new
    // counter: 3 has become 4.
    SaveLevel(GetLevelIndex() + 1);
    LevelComplete();
}

void GameManager::InitializeLevel(const Level& level) {
    DestroyCurrentScene();
    // Only the address is kept, so the level must outlive its use here. It is set before spawning
    // because the spawners read it through GetCurrentLevel.
    _currentLevel = &level;
    SpawnLevel();
}

void GameManager::SpawnLevel() {
    engine::GameObject* clone = GetRuntime().GetScene().Instantiate(levelManager, &GetGameObject());
    // A weak handle doesn't keep the clone alive; if the clone is gone, CurrentScene returns null.
    _currentScene = clone ? clone->Handle() : std::weak_ptr<engine::GameObject>();
}

void GameManager::DestroyCurrentScene() {
    if (auto scene = _currentScene.lock()) GetRuntime().GetScene().DestroyImmediate(*scene);
    _currentScene.reset();
}

void GameManager::LevelLoaded() { OnLevelLoaded.Invoke(); }

void GameManager::Upgraded() { OnUpgraded.Invoke(); }

} // namespace game
