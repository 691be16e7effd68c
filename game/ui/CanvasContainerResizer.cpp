/*
 * Keeps the containers' top and bottom insets in step with the banner state. Each container
 * registers itself in Start and leaves in OnDestroy, while the manager stores the last state and
 * pushes changes to its list. The list holds raw pointers, so unregistering on destruction is what
 * keeps them from dangling.
 */
#include "game/ui/CanvasContainerResizer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace game {

void CanvasContainerResizer::Awake() { _rect = &engine::RectTransform::Of(GetGameObject()); }

void CanvasContainerResizer::Start() {
    if (CanvasContainerResizerManager::Instance) CanvasContainerResizerManager::Instance->RegisterCanvasResizer(this);
}

void CanvasContainerResizer::OnDestroy() {
    if (CanvasContainerResizerManager::Instance) CanvasContainerResizerManager::Instance->UnRegisterCanvasResizer(this);
}

void CanvasContainerResizer::UpdateCanvasScale(bool state) {
    if (!_rect) return;
    // The x offsets are written back unchanged. With the default offsets a banner gives min.y =
    // 120 and max.y = 0; without one both are 0.
    glm::vec2 min = _rect->OffsetMin();
    glm::vec2 max = _rect->OffsetMax();
    // offsetMax.y is the top edge's inset as a negative number.
    min.y = state ? OffsetBottom : 0.0f;
    max.y = state ? -OffsetTop : 0.0f;
    _rect->SetOffsetMin(min);
    _rect->SetOffsetMax(max);
}

void CanvasContainerResizerManager::Awake() {
    if (Instance && Instance != this) {
        GetGameObject().GetScene().Destroy(*this);
        return;
    }
    Instance = this;
    for (CanvasContainerResizer* resizer :
         GetGameObject().GetScene().FindObjectsOfType<CanvasContainerResizer>())
        if (std::find(Resizers.begin(), Resizers.end(), resizer) == Resizers.end()) Resizers.push_back(resizer);
}

void CanvasContainerResizerManager::OnDestroy() {
    // A duplicate that is destroyed must not clear the pointer to the surviving manager.
    if (Instance == this) Instance = nullptr;
}

void CanvasContainerResizerManager::UpdateCanvasScales(bool state) {
    _bannerEnable = state;
    for (CanvasContainerResizer* resizer : Resizers)
        if (resizer) resizer->UpdateCanvasScale(state);
}

void CanvasContainerResizerManager::RegisterCanvasResizer(CanvasContainerResizer* resizer) {
    if (!resizer) return;
    if (std::find(Resizers.begin(), Resizers.end(), resizer) == Resizers.end()) Resizers.push_back(resizer);
    // A container that arrives while the banner is up gets its insets at once instead of waiting
    // for the next change.
    resizer->UpdateCanvasScale(_bannerEnable);
}

void CanvasContainerResizerManager::UnRegisterCanvasResizer(CanvasContainerResizer* resizer) {
    Resizers.erase(std::remove(Resizers.begin(), Resizers.end(), resizer), Resizers.end());
}

} // namespace game
