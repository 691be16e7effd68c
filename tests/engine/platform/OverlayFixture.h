#pragma once
// A headless runtime with the UI system on a 540 x 960 screen, for the desktop services that
// draw over the game, clicked with the pointer as the window driver feeds it.
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/UiPointer.h"

#include <gtest/gtest.h>

namespace engine::test {

class OverlayFixture : public ::testing::Test {
protected:
    OverlayFixture() {
        runtime.GetScreen().width = 540;
        runtime.GetScreen().height = 960;
        ui = &runtime.AddSystem<UiSystem>(runtime);
    }
    glm::vec2 CentreOf(GameObject& object) { return engine::test::CentreOf(ui, object); }
    void Click(GameObject& object) { ClickAt(CentreOf(object)); }
    // Down one frame, up the next.
    void ClickAt(glm::vec2 at) {
        runtime.GetInput().BeginFrame();
        runtime.GetInput().OnPointerDown(at);
        runtime.Frame(1.0f / 60.0f, 1.0f / 60.0f);
        runtime.GetInput().BeginFrame();
        runtime.GetInput().OnPointerUp(at);
        runtime.Frame(1.0f / 60.0f, 1.0f / 60.0f);
    }

    Runtime runtime;
    HeadlessDriver driver{runtime};
    UiSystem* ui = nullptr;
};

} // namespace engine::test
