#pragma once
// Pointer input for UI tests: where a finger lands on an element, and one frame fed pointer
// events the way the window driver feeds them (after the frame's start).
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <functional>
#include <glm/vec2.hpp>

namespace engine::test {

// The element's centre in screen pixels, after a fresh layout.
inline glm::vec2 CentreOf(UiSystem* ui, GameObject& object) {
    if (ui) ui->UpdateLayout();
    const auto corners = RectTransform::Of(object).WorldCorners();
    return glm::vec2((corners[0] + corners[2]) * 0.5f);
}

inline void StepWith(Runtime& runtime, float frameSeconds, const std::function<void(Input&)>& events) {
    Input& input = runtime.GetInput();
    input.BeginFrame();
    events(input);
    runtime.Frame(frameSeconds, frameSeconds);
}

} // namespace engine::test
