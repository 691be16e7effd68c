/*
 * Feeds pointer events to the engine's Input frame by frame and checks which of the press, hold
 * and release handlers fire, and in what order. All three append to one log, so a test reads the
 * sequence of a whole gesture from it. Only the press handler is maskable, which lets the UI tests
 * tell a blocked press from a gesture that was lost entirely.
 */
#include "GameFixture.h"

#include "engine/core/UiRaycast.h"
#include "game/core/InputManager.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Stands in for the UI toolkit: one rectangle on the UI layer.
struct OneButtonRaycaster : engine::IUiRaycaster {
    std::shared_ptr<engine::GameObject> owner;
    glm::vec2 min{0, 0}, max{100, 50};
    std::vector<engine::UiRaycastHit> RaycastAll(glm::vec2 p) override {
        // The edges belong to the rectangle, so (100, 50) still hits while (101, 50) does not.
        if (p.x < min.x || p.y < min.y || p.x > max.x || p.y > max.y) return {};
        return {{{}, engine::UI_LAYER, 1.0f}};
    }
};

// The base class is built first, so scene is ready when the manager's initializer uses it. The
// handlers' lambdas capture this, so the fixture has to stay where it was built.
struct InputFixture : gametest::GameHeadless {
    InputManager* manager = scene.CreateGameObject("Input").AddComponent<InputManager>();
    std::vector<std::string> log;
    MouseDownInputHandler down{true};
    MouseHoldInputHandler hold{false};
    MouseUpInputHandler up{false};
    InputFixture() {
        down.InputDetected.Add([this] { log.push_back("down"); });
        hold.InputDetected.Add([this] { log.push_back("hold"); });
        up.InputDetected.Add([this] { log.push_back("up"); });
        down.StartGettingInput();
        hold.StartGettingInput();
        up.StartGettingInput();
    }
    void Frame(std::function<void(engine::Input&)> feed) {
        runtime->GetInput().BeginFrame();
        feed(runtime->GetInput());
        manager->RunInput();
    }
};

} // namespace

TEST(Input, PressHoldReleaseAndASameFrameTap) {
    InputFixture f;
    f.Frame([](engine::Input& i) { i.OnPointerDown({200, 200}); });
    f.Frame([](engine::Input&) {});
    f.Frame([](engine::Input& i) { i.OnPointerUp({200, 200}); });
    // Three frames from press to release give two holds: one fewer than the frames the gesture
    // spans. By the same count the tap below, within one frame, gives none.
    EXPECT_EQ(f.log, (std::vector<std::string>{"down", "hold", "hold", "up"}));
    f.log.clear();
    f.Frame([](engine::Input& i) {
        i.OnPointerDown({200, 200});
        i.OnPointerUp({200, 200});
    });
    EXPECT_EQ(f.log, (std::vector<std::string>{"down", "up"})) << "a tap within one frame raises no hold";
}

TEST(Input, MaskableHandlerIgnoresPressesOnTheInterface) {
    InputFixture f;
    OneButtonRaycaster raycaster;
    f.runtime->SetUiRaycaster(&raycaster);
    f.Frame([](engine::Input& i) { i.OnPointerDown({10, 10}); }); // on the button
    f.Frame([](engine::Input& i) { i.OnPointerUp({10, 10}); });
    EXPECT_EQ(f.log, (std::vector<std::string>{"hold", "up"})) << "the shot's press handler is maskable";
    f.log.clear();
    f.Frame([](engine::Input& i) { i.OnPointerDown({300, 300}); });
    // Masking is decided where the press lands. Once it has begun off the button, sliding onto it
    // or releasing there cancels nothing.
    f.Frame([](engine::Input& i) { i.OnPointerMove({10, 10}); }); // slides over the button
    f.Frame([](engine::Input& i) { i.OnPointerUp({10, 10}); });
    EXPECT_EQ(f.log, (std::vector<std::string>{"down", "hold", "hold", "up"}));
    // The raycaster is destroyed before the fixture, being declared after it, so the runtime must
    // let go of the pointer first.
    f.runtime->SetUiRaycaster(nullptr);
}

TEST(Input, StartingTwiceSubscribesOnceAndOneEndLeavesItDeaf) {
    InputFixture f;
    f.down.StartGettingInput();
    f.Frame([](engine::Input& i) { i.OnPointerDown({200, 200}); });
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "down"), 1);
    f.down.EndGettingInput();
    f.down.EndGettingInput();
    EXPECT_FALSE(f.down.IsInputActive());
    f.log.clear();
    // The pointer is still down from the earlier frame, so it is released first to make the second
    // call a new press. The hold and release handlers are still listening, which is why only
    // "down" entries are counted.
    f.Frame([](engine::Input& i) {
        i.OnPointerUp({200, 200});
        i.OnPointerDown({200, 200});
    });
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "down"), 0);
}
