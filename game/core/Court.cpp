#include "game/core/Court.h"

#include "game/core/LevelManager.h"

namespace game {

void Court::Awake() {
    if (LevelManager::Instance) LevelManager::Instance->Court = this;
}

void Court::OnDestroy() {
    if (LevelManager::Instance && LevelManager::Instance->Court == this) LevelManager::Instance->Court = nullptr;
}

} // namespace game
