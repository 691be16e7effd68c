/*
 * Carries pointer state to game code: RunInput updates the module, the module raises its events,
 * and each active handler filters them by its mask before raising InputDetected.
 */
#include "game/core/InputManager.h"

#include "engine/core/UiRaycast.h"

#include <algorithm>

namespace game {

void InputModule::RaiseFrom(engine::Input& input) {
    // A press raises down and hold in its first frame; the frame of release raises no hold.
    if (input.PointerDown()) OnMouseDown.Invoke(input.PointerPosition());
    if (input.PointerHeld()) OnMouseHold.Invoke(input.PointerPosition());
    if (input.PointerUp()) OnMouseUp.Invoke(input.PointerPosition());
}

void InputManager::RunInput() {
    if (module) module->Update(GetRuntime().GetInput());
}

InputHandler::~InputHandler() = default;

void InputHandler::StartGettingInput() {
    // Keeps a single subscription however often start is called.
    if (_isInputActive) return;
    engine::Event<glm::vec2>* event = ModuleEvent();
    // Without a module the handler stays inactive, so a later call can still connect it.
    if (!event) return;
    _subscription = event->Connect([this](glm::vec2 position) { GetInput(position); });
    _isInputActive = true;
}

void InputHandler::EndGettingInput() {
    _subscription.Disconnect();
    _isInputActive = false;
}

void InputHandler::GetInput(glm::vec2) {
    if (IsInputAvoidedByMask()) return;
    OnInputDetected();
}

bool InputHandler::IsInputAvoidedByMask() const {
    if (!_maskable) return false;
    engine::Runtime* runtime = engine::Runtime::Current();
    engine::IUiRaycaster* raycaster = runtime ? runtime->GetUiRaycaster() : nullptr;
    // With nothing to raycast against, the press counts as unmasked and is accepted.
    if (!raycaster) return false;
    return IsInputAvoidedByMask(raycaster->RaycastAll(runtime->GetInput().PointerPosition()));
}

bool InputHandler::IsInputAvoidedByMask(const std::vector<engine::UiRaycastHit>& results) const {
    if (!_maskable) return false;
    // One hit on the interface layer is enough, wherever it stands in the list; an empty list
    // masks nothing.
    return std::any_of(results.begin(), results.end(),
                       [](const engine::UiRaycastHit& hit) { return hit.layer == engine::UI_LAYER; });
}

} // namespace game
