/*
 * Enters the canvas in the UI system when enabled and takes it out when disabled or destroyed;
 * without that system both steps do nothing.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, or the canvas would find itself.
    for (const GameObject* o = GetGameObject().Parent(); o; o = o->Parent()) {
        if (o->GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::OnEnable() {
    if (auto* system = GetRuntime().GetSystem<UiSystem>()) system->Register(*this);
}

void Canvas::OnDisable() {
    if (auto* system = GetRuntime().GetSystem<UiSystem>()) system->Unregister(*this);
}

void Canvas::OnDestroy() { OnDisable(); }

} // namespace engine
