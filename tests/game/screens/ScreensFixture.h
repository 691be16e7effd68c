#pragma once
// The real screens and managers of the game, built by the scene's own builder on a headless
// runtime with the UI system, tweens and a silent audio mixer, and a finger fed through
// engine::Input as the window driver feeds it.
#include "../core/GameFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/services/Haptics.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/content/GameData.h"
#include "game/content/ScreensContent.h"
#include "game/services/TapticZento.h"
#include "tests/support/UiPointer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace screenstest {

inline std::filesystem::path SourceData() { return std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"; }

// The game's screens and managers, built from data/ as the scene's builder builds them.
inline void BuildGameScreens(engine::Runtime& runtime) {
    game::GameData data;
    data.folder = SourceData();
    data.screens = game::LoadScreens(data.folder);
    game::RegisterScreensTemplates(runtime, data);
    engine::Scene::BuildScope scope(runtime.GetScene());
    game::BuildScreensScene(runtime, data);
}

class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() {
        headless.runtime->GetScreen().width = 540;
        headless.runtime->GetScreen().height = 960;
        tweens = &engine::TweenSystem::Of(runtime);
        ui = &runtime.AddSystem<engine::UiSystem>(runtime);
        mixer = &runtime.AddSystem<engine::AudioMixer>(runtime, engine::AudioMixerDef{.output = engine::AudioOutput::Silent});
        game::TapticZento::SetEnabled(true);
        runtime.SetService<engine::Haptics>(&recorder);
        BuildGameScreens(runtime);
        driver.Step();
    }

    void Frames(int n) { driver.RunFrames(n); }
    void Seconds(float s) { driver.RunFrames(static_cast<long long>(s * 60.0f + 0.5f)); }

    // One frame with pointer events, as the window driver feeds them.
    void Press(glm::vec2 p) {
        engine::Input& input = runtime.GetInput();
        input.BeginFrame();
        input.OnPointerDown(p);
        runtime.Frame(1.0f / 60.0f, 1.0f / 60.0f);
    }
    void Release(glm::vec2 p) {
        engine::Input& input = runtime.GetInput();
        input.BeginFrame();
        input.OnPointerUp(p);
        runtime.Frame(1.0f / 60.0f, 1.0f / 60.0f);
    }
    // Screen pixel at the centre of an element (overlay canvases are laid out in pixels).
    glm::vec2 CentreOf(engine::GameObject& object) { return engine::test::CentreOf(ui, object); }

    struct Tap {
        game::TapticZento::TapType type;
        double time;
    };
    // Records every tap with the unscaled time it came at; outlives the runtime.
    struct TapRecorder : engine::Haptics {
        explicit TapRecorder(ScreensTest& test) : test(test) {}
        void Tap(engine::HapticTap strength) override {
            test.taps.push_back({static_cast<game::TapticZento::TapType>(strength), test.runtime.GetTime().UnscaledTime()});
        }
        ScreensTest& test;
    };

    std::vector<Tap> taps;
    TapRecorder recorder{*this};
    gametest::GameHeadless headless;
    engine::Runtime& runtime = *headless.runtime;
    engine::HeadlessDriver& driver = headless.driver;
    engine::TweenManager* tweens = nullptr;
    engine::UiSystem* ui = nullptr;
    engine::AudioMixer* mixer = nullptr;
};

} // namespace screenstest
