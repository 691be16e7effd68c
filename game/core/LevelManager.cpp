/*
 * Populates a fresh level clone. The level manager's Start makes the game manager raise
 * OnLevelLoaded, and each enabled spawner answers by placing its share of the current level's
 * data. The game manager must therefore hold the level before the clone starts.
 */
#include "game/core/LevelManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/core/Court.h"
#include "game/core/GameManager.h"

namespace game {

void LevelManager::Start() {
    OnLevelStart.Invoke();
    // Only spawners already enabled hear this; one enabled later waits for the next load.
    if (GameManager::Instance) GameManager::Instance->LevelLoaded();
}

// Looked up once: a spawner that wakes without a game manager keeps null, gets no level and places
// nothing.
void Spawner::Awake() { _gameManager = GameManager::Instance; }

void Spawner::OnEnable() {
    _levelLoaded = GameManager::OnLevelLoaded.Connect([this] { Spawn(); });
}

// The event is static and its callback captures this, so the connection must not outlast the
// spawner's enabled time.
void Spawner::OnDisable() { _levelLoaded.Disconnect(); }

const Level* Spawner::GetLevel() const { return _gameManager ? _gameManager->GetCurrentLevel() : nullptr; }

engine::GameObject* Spawner::InstantiateItem(const std::string& objectTemplate, const glm::vec3& position,
                                             const glm::quat& rotation, engine::Transform* parent) {
    if (!parent && LevelManager::Instance) parent = &LevelManager::Instance->GetTransform();
    engine::GameObject* object =
        GetRuntime().GetScene().Instantiate(objectTemplate, parent ? &parent->GetGameObject() : nullptr);
    if (!object) return nullptr;
    // Set after parenting and in world space: under a parent at x = 10, a position of x = 2 ends
    // up at world 2, not 12.
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(rotation);
    return object;
}

engine::GameObject* Spawner::SpawnFromDataHolder(const DataHolder& data, engine::Transform* placeHolder) {
    if (data.prefab.empty()) return nullptr;
    engine::GameObject* object =
        InstantiateItem(data.prefab, data.position, engine::Transform::FromEulerDegrees(data.euler), placeHolder);
    // Local scale combines with the parent's: 1 under a parent scaled by 2 shows at double size.
    if (object) object->GetTransform().SetLocalScale(data.scale);
    return object;
}

void CourtSpawner::OnEnable() {
    if (LevelManager::Instance) LevelManager::Instance->CourtSpawner = this;
    Spawner::OnEnable();
}

void CourtSpawner::OnDisable() {
    // Clears the slot only if this spawner still holds it, so a newer clone's registration
    // survives.
    if (LevelManager::Instance && LevelManager::Instance->CourtSpawner == this) LevelManager::Instance->CourtSpawner = nullptr;
    Spawner::OnDisable();
}

void CourtSpawner::Spawn() {
    const Level* level = GetLevel();
    engine::GameObject* court = level ? SpawnFromDataHolder(level->courtDataHolder) : nullptr;
    // Courts are drawn from parts; the paintable surface is added here.
    if (court && !court->GetComponent<Court>()) court->AddComponent<Court>();
}

void PlayerSpawner::OnEnable() {
    Spawner::OnEnable();
    if (LevelManager::Instance) LevelManager::Instance->PlayerSpawner = this;
}

void PlayerSpawner::OnDisable() {
    Spawner::OnDisable();
    if (LevelManager::Instance && LevelManager::Instance->PlayerSpawner == this) LevelManager::Instance->PlayerSpawner = nullptr;
}

void PlayerSpawner::Spawn() {
    const Level* level = GetLevel();
    if (!level) return;
    // Each holder is handled on its own; an empty opponent prefab leaves the user alone on the
    // court.
    SpawnFromDataHolder(level->userDataHolder);
    SpawnFromDataHolder(level->opponentDataHolder);
}

void ReadableSpawner::Spawn() {
    const Level* level = GetLevel();
    if (!level) return;
    for (const DataHolder& holder : level->readableDataHolders) SpawnFromDataHolder(holder);
}

} // namespace game
