// A real window under Xvfb: mouse events pushed into SDL travel the whole input path
// (window driver, runtime input, UI system) and click the button drawn there.
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// SetUp builds the scene and Mouse feeds it. If the window can't be made, the skip leaves SetUp
// early and the test body doesn't run, but TearDown still does, so renderer and driver may be null
// there.
class ButtonTap : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        WindowOptions options;
        options.hidden = true;
        window = Window::Create(options, &error);
        if (!window) GTEST_SKIP() << "no display: " << error;
        renderer = &runtime.AddSystem<Renderer>(runtime);
        runtime.AddSystem<UiSystem>(runtime);
        driver = std::make_unique<WindowDriver>(runtime, *window, *renderer);

        GameObject& canvas = runtime.GetScene().CreateGameObject("Canvas");
        canvas.SetLayer(UI_LAYER);
        RectTransform::Of(canvas);
        canvas.AddComponent<Canvas>();
        GameObject& object = runtime.GetScene().CreateGameObject("Play", &canvas);
        object.SetLayer(UI_LAYER);
        RectTransform& rect = RectTransform::Of(object);
        rect.SetSizeDelta({200, 100}); // centred on the 540 x 960 window
        object.AddComponent<Image>();
        button = object.AddComponent<Button>();
        button->AddListener([this] { ++clicks; });
        // One frame runs with the scene in place before a test pushes its first event.
        driver->Step();
    }
    void TearDown() override {
        // GL objects go first, while the window still exists, then the driver, which was built on
        // the window, and the window last.
        if (renderer) renderer->ReleaseGl();
        driver.reset();
        window.reset();
    }
    // Queues one left-button event for this window and steps one frame, so a press and its release
    // reach the runtime in separate frames.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window->Id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
        driver->Step();
    }

    Runtime runtime;
    std::unique_ptr<Window> window;
    Renderer* renderer = nullptr;
    std::unique_ptr<WindowDriver> driver;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTap, ClickOnTheButtonAndNotBesideIt) {
    // The 200 x 100 button covers x 170 to 370 and y 430 to 530. The release is 5 and 10 pixels
    // off the press but still inside, so it counts as a click.
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
    Mouse(SDL_MOUSEBUTTONUP, 275, 470);
    EXPECT_EQ(clicks, 1);
    Mouse(SDL_MOUSEBUTTONDOWN, 20, 20);
    Mouse(SDL_MOUSEBUTTONUP, 20, 20);
    EXPECT_EQ(clicks, 1) << "a tap beside the button does not click it";
}

} // namespace
