#pragma once
// The game manager: the saved level counter ("level", the number of training levels
// completed), the level events, the pause flag, and the level clone rebuilt whenever the
// training intro, the match intro or the zone challenge is entered.
#include "game/core/Singleton.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/core/GameMode.h"

#include <memory>
#include <string>

namespace game {

class ZentoGameManager : public engine::Behaviour {
public:
    static inline engine::Event<> OnLevelStart;
    static inline engine::Event<> OnLevelFail;
    static inline engine::Event<> OnLevelComplete;
    static constexpr const char* LevelSaveString = "level";

    // Only consulted inside an editor; the shipped game always saves.
    bool ShouldSaveProgress = true;

    virtual int GetLevel() = 0;
    virtual int GetLevelIndex() = 0;
    virtual std::string GetLevelString() = 0;
    virtual void PreviousLevel() = 0;
    virtual void RestartLevel() = 0;
    virtual void SkipLevel() = 0;
    virtual void JumpToLevel(int targetLevel) = 0;
    virtual void SaveLevel(int targetLevel);

    int GetSavedLevel() const;
    void LevelStart();
    void LevelFail();
    void LevelComplete();
};

class GameManager : public ZentoGameManager {
public:
    static inline SceneInstance<GameManager> Instance;
    static inline engine::Event<> OnLevelLoaded;
    static inline engine::Event<> OnUpgraded;

    std::string levelManager = "LevelManager"; // object template cloned for every level
    GameMode gameMode;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    int GetLevel() override { return GetLevelIndex() + 1; }
    int GetLevelIndex() override { return GetSavedLevel(); }
    std::string GetLevelString() override { return std::to_string(GetLevelIndex() + 1); }
    void PreviousLevel() override;
    void RestartLevel() override;
    void SkipLevel() override;
    void JumpToLevel(int targetLevel) override;

    void LevelStarted() { LevelStart(); }
    void LevelCompleted();
    void LevelFailed() { LevelFail(); }

    void InitializeLevel(const Level& level);
    void SpawnLevel();
    void DestroyCurrentScene();
    const Level* GetCurrentLevel() const { return _currentLevel; }
    void SetCurrentLevel(const Level* level) { _currentLevel = level; }
    engine::GameObject* CurrentScene() const { return _currentScene.lock().get(); }

    void LevelLoaded();
    static void Upgraded();

    bool IsGamePaused() const { return _isGamePaused; }
    void PauseGame(bool pause) { _isGamePaused = pause; }

private:
    std::weak_ptr<engine::GameObject> _currentScene;
    const Level* _currentLevel = nullptr; // owned by the state that holds the level asset
    bool _isGamePaused = false;
};

} // namespace game
