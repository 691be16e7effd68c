// The window driver's input path: SDL events in, engine::Input out (bottom-left pixels, the
// first finger as the primary pointer), and window resizes reaching the runtime's screen.
// Needs a display (runs under xvfb-run with the GL tests).
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Each test gets its own runtime, hidden window, renderer and driver. Tests push SDL events into
// the real SDL queue and call Step, which handles them, so every check on the input state comes
// after a Step.
class WindowDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        WindowOptions options;
        options.width = 200;
        options.height = 400;
        options.hidden = true;
        options.vsync = false;
        window = Window::Create(options, &error);
        // A skip in SetUp still runs TearDown, with the renderer pointer null and the window and
        // driver empty, hence the null check there.
        if (!window) GTEST_SKIP() << "no display: " << error;
        renderer = &runtime.AddSystem<Renderer>(runtime);
        driver = std::make_unique<WindowDriver>(runtime, *window, *renderer);
    }
    void TearDown() override {
        // GL objects are released while the window still exists. The driver was built on
        // references to the window and the renderer, so it goes before the window.
        if (renderer) renderer->ReleaseGl();
        driver.reset();
        window.reset();
    }

    // The event is taken by value so the timestamp can be filled in, and SDL copies it into its
    // queue, so the local may die afterwards.
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }
    // x and y are window coordinates with the origin at the top left, as SDL reports them. A test
    // passes another device id in which to imitate a mouse made from touch.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window->Id();
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    // Finger positions are fractions of the window from 0 to 1 with y pointing down, not pixels.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }

    Runtime runtime;
    std::unique_ptr<Window> window;
    Renderer* renderer = nullptr;
    std::unique_ptr<WindowDriver> driver;
};

TEST_F(WindowDriverTest, MouseReachesInputInBottomLeftPixels) {
    const glm::ivec2 size = window->DrawableSize();
    EXPECT_EQ(runtime.GetScreen().width, size.x);
    EXPECT_EQ(runtime.GetScreen().height, size.y);
    const Input& input = runtime.GetInput();

    Mouse(SDL_MOUSEBUTTONDOWN, 30, 100);
    ASSERT_TRUE(driver->Step());
    EXPECT_TRUE(input.PointerDown());
    EXPECT_TRUE(input.PointerHeld());
    const glm::vec2 expected = driver->ToScreenPixels(30, 100);
    EXPECT_EQ(input.PointerPosition(), expected);
    // The y axis is flipped and scaled from window units to drawable pixels. For a window 400 high
    // with 400 drawable rows, 100 becomes 300; with 800 rows it becomes 800 - 200 = 600.
    EXPECT_FLOAT_EQ(expected.y, static_cast<float>(size.y) - 100.0f * size.y / window->WindowSize().y);

    // No event is pushed for this step, so the pressed state must fade while the held state stays.
    ASSERT_TRUE(driver->Step());
    EXPECT_FALSE(input.PointerDown()) << "down lasts one frame";
    EXPECT_TRUE(input.PointerHeld());

    Mouse(SDL_MOUSEBUTTONUP, 35, 100);
    ASSERT_TRUE(driver->Step());
    EXPECT_TRUE(input.PointerUp());
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(driver->FramesDrawn(), 3);
}

TEST_F(WindowDriverTest, FirstFingerIsThePrimaryPointerAndTouchMiceAreDropped) {
    const Input& input = runtime.GetInput();
    const glm::vec2 size(window->DrawableSize());
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    // If this copy were used, the pointer would move to the corner near (1, 1) instead of the
    // finger's place.
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID); // SDL's copy of the same touch
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f);               // a second finger: ignored
    ASSERT_TRUE(driver->Step());
    EXPECT_TRUE(input.PointerDown());
    EXPECT_NEAR(input.PointerPosition().x, 0.25f * size.x, 1e-3f);
    // 0.75 from the top is 0.25 from the bottom, which is 100 on a drawable 400 pixels high.
    EXPECT_NEAR(input.PointerPosition().y, 0.25f * size.y, 1e-3f) << "y flipped to the bottom-left origin";

    Finger(SDL_FINGERUP, 8, 0.9f, 0.1f);
    ASSERT_TRUE(driver->Step());
    EXPECT_TRUE(input.PointerHeld()) << "lifting the other finger does not release";
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    ASSERT_TRUE(driver->Step());
    EXPECT_TRUE(input.PointerUp());
    // The release carries its own position, so the pointer ends where the finger was lifted, not
    // where it went down.
    EXPECT_NEAR(input.PointerPosition().x, 0.5f * size.x, 1e-3f);
}

TEST_F(WindowDriverTest, QuitEndsTheLoopAndResizeUpdatesTheScreen) {
    SDL_SetWindowSize(window->Handle(), 300, 500);
    // A window system may apply the new size late, so a few steps are allowed. The checks use the
    // size the window reports, since it need not be exactly 300 by 500.
    for (int i = 0; i < 5 && runtime.GetScreen().width != window->DrawableSize().x; ++i) driver->Step();
    EXPECT_EQ(runtime.GetScreen().width, window->DrawableSize().x);
    EXPECT_EQ(runtime.GetScreen().height, window->DrawableSize().y);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(driver->Step());
    // The quit was already consumed by the Step above, so Run must remember it rather than wait
    // for another event.
    EXPECT_EQ(driver->Run({.maxFrames = 10}), 0) << "a closed window runs no more frames";
}

} // namespace
} // namespace engine
