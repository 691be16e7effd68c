#pragma once
// The root of every level clone and its spawners, which place the court, the players and
// the decorative objects from the current level's data holders when the level is loaded.
#include "game/core/Singleton.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/core/GameMode.h"

namespace game {

class GameManager;
class CourtSpawner;
class PlayerSpawner;
class Court;

class LevelManager : public engine::Behaviour {
public:
    static inline SceneInstance<LevelManager> Instance;
    // A level clone starts, just before its spawners place it (the hold-to-play prompt shows).
    static inline engine::Event<> OnLevelStart;

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    engine::Transform* spawnersParent = nullptr;
    game::PlayerSpawner* PlayerSpawner = nullptr;
    game::CourtSpawner* CourtSpawner = nullptr;
    game::Court* Court = nullptr;
};

class Spawner : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void Spawn() = 0;

    // Instantiates data.prefab under placeHolder (default: the level manager) at the
    // holder's world position and Euler angles, with its local scale; nullptr when empty.
    engine::GameObject* SpawnFromDataHolder(const DataHolder& data, engine::Transform* placeHolder = nullptr);
    template <typename T>
    T* SpawnFromDataHolderAs(const DataHolder& data, engine::Transform* placeHolder = nullptr) {
        engine::GameObject* object = SpawnFromDataHolder(data, placeHolder);
        return object ? object->template GetComponentInChildren<T>(true) : nullptr;
    }
    engine::GameObject* InstantiateItem(const std::string& objectTemplate, const glm::vec3& position,
                                        const glm::quat& rotation, engine::Transform* parent = nullptr);

    const Level* GetLevel() const;
    game::LevelManager* GetLevelManager() const { return LevelManager::Instance; }

protected:
    game::GameManager* _gameManager = nullptr;

private:
    engine::Connection _levelLoaded;
};

class CourtSpawner : public Spawner {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Spawn() override;
};

class PlayerSpawner : public Spawner {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Spawn() override;
};

class ReadableSpawner : public Spawner {
public:
    void Spawn() override;
};

// Marker of the decorative objects.
class Readable : public engine::Component {};

} // namespace game
