/*
 * Links a court to the current level manager from Awake to OnDestroy, and paints its parts by
 * matching the names of the objects that carry the renderers.
 */
#include "game/core/Court.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/LevelManager.h"

#include <string_view>

namespace game {

void Court::Awake() {
    if (LevelManager::Instance) LevelManager::Instance->Court = this;
}

void Court::OnDestroy() {
    // The pointer is cleared only while it still names this court, so destroying an old court
    // can't unregister one that has already replaced it.
    if (LevelManager::Instance && LevelManager::Instance->Court == this) LevelManager::Instance->Court = nullptr;
}

void Court::SetCourtMaterial(const CourtMaterial& material) {
    for (engine::MeshRenderer* renderer : GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const std::string_view part = renderer->GetGameObject().Name();
        // A private copy: the court template's material stays as authored.
        if (part == FLOOR_PART) {
            if (engine::Material* m = renderer->GetMaterial()) m->SetColor(material.floor);
        } else if (part == KEY_PART) {
            if (engine::Material* m = renderer->GetMaterial()) m->SetColor(material.key);
        }
    }
}

} // namespace game
