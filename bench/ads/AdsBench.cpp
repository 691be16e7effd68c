// Frame cost of a full-screen ad: the game's training scene drawn and presented at 540 x 960
// with the house ads' rewarded video over it and without, interleaved in rounds so a machine
// whose load changes compares them fairly, and the video alone over an empty runtime for the
// cost of its own UI. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 540x960x24" bench_ads [rounds]
#include "bench/support/DrawnFrame.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/InGameAds.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/content/GameScene.h"
#include "game/economy/RemoteConfigUtility.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr int kWarmUpFrames = 240;
constexpr int kFramesPerRound = 50;
// Long enough never to end during a round.
constexpr engine::AdSettings kAds{.delay = 0.0f, .video = 3600.0f};

struct Figures {
    std::vector<double> ms, drawCalls;
    double cpuMs = 0;
};

// One runtime drawn into the shared window, with its own ads.
struct Drawn {
    engine::Runtime runtime{engine::RuntimeConfig{.seed = 5, .headless = true}}; // silent audio
    engine::Renderer* renderer = nullptr;
    engine::InGameAds ads{runtime, kAds};
    engine::HeadlessDriver driver{runtime};
    std::function<void(engine::Input&, long long)> finger = [](engine::Input&, long long) {};
    long long frame = 0;

    Drawn() {
        runtime.GetScreen().width = kWidth;
        runtime.GetScreen().height = kHeight;
        runtime.SetService<engine::AdService>(&ads);
    }
    void Step(engine::Window& window) {
        engine::Input& input = runtime.GetInput();
        input.BeginFrame();
        finger(input, frame++);
        runtime.Frame(driver.FrameSeconds(), driver.FrameSeconds());
        renderer->Render({kWidth, kHeight});
        window.Swap();
        glFinish();
    }
    void Measure(engine::Window& window, Figures& f) {
        Step(window); // a change of case settles here; not timed
        for (int i = 0; i < kFramesPerRound; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = bench::ProcessCpuMs();
            Step(window);
            f.cpuMs += bench::ProcessCpuMs() - cpuStart;
            f.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            f.drawCalls.push_back(static_cast<double>(renderer->Stats().drawCalls));
        }
    }
    // The video on until the skip; a fresh one loads at once (no load delay).
    void ShowVideo(bool on) {
        const bool shown = ads.Current() == engine::InGameAds::Showing::Rewarded;
        if (on && !shown) ads.ShowRewarded();
        if (!on && shown) {
            runtime.GetSystem<engine::UiSystem>()->UpdateLayout();
            const auto corners = engine::RectTransform::Of(ads.SkipButton()->GetGameObject()).WorldCorners();
            const glm::vec2 at = glm::vec2(corners[0] + corners[2]) * 0.5f;
            runtime.GetInput().BeginFrame();
            runtime.GetInput().OnPointerDown(at);
            runtime.Frame(driver.FrameSeconds(), driver.FrameSeconds());
            runtime.GetInput().BeginFrame();
            runtime.GetInput().OnPointerUp(at);
            runtime.Frame(driver.FrameSeconds(), driver.FrameSeconds());
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    auto window = bench::OpenWindow("bench_ads", kWidth, kHeight);
    if (!window) return 1;

    const auto folder = std::filesystem::temp_directory_path() / "dribblon-bench-ads";
    std::filesystem::remove_all(folder);
    {
        engine::Preferences preferences(folder);
        engine::RemoteConfig remote;
        game::RemoteConfigUtility::Install(remote, DRIBBLON_VERSION);

        // The same video over nothing: the UI the ad draws, and only that. Made first, since the
        // game's singletons look in the newest runtime.
        Drawn alone;
        alone.runtime.AddSystem<engine::UiSystem>(alone.runtime);
        alone.renderer = &alone.runtime.AddSystem<engine::Renderer>(alone.runtime);
        alone.ads.Initialize({});

        // The training scene with a finger shooting (hold 40 frames, wait 60).
        Drawn game;
        game.runtime.SetService<engine::Preferences>(&preferences);
        game.runtime.SetService<engine::RemoteConfig>(&remote);
        game::GameScene::AddSystems(game.runtime);
        game.renderer = &game.runtime.AddSystem<engine::Renderer>(game.runtime);
        game::GameScene::Build(game.runtime, game::GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"));
        const glm::vec2 court(kWidth * 0.5f, kHeight * 0.45f);
        game.finger = [court](engine::Input& input, long long frame) {
            if (frame % 100 == 0) input.OnPointerDown(court);
            if (frame % 100 == 40) input.OnPointerUp(court);
        };

        for (int i = 0; i < kWarmUpFrames; ++i) game.Step(*window);
        for (int i = 0; i < 3; ++i) alone.Step(*window);

        Figures without, with, empty, overlay;
        for (int round = 0; round < rounds; ++round) {
            game.ShowVideo(false);
            game.Measure(*window, without);
            game.ShowVideo(true);
            game.Measure(*window, with);
            alone.ShowVideo(false);
            alone.Measure(*window, empty);
            alone.ShowVideo(true);
            alone.Measure(*window, overlay);
        }
        std::printf("frame at %dx%d over %d rounds of %d frames:\n", kWidth, kHeight, rounds, kFramesPerRound);
        auto line = [](const char* name, const Figures& f) {
            std::printf("  %-26s median %6.2f ms  p95 %6.2f ms  cpu %6.2f ms  draw calls %4.0f\n", name,
                        bench::Percentile(f.ms, 0.5), bench::Percentile(f.ms, 0.95),
                        f.cpuMs / static_cast<double>(std::max<size_t>(1, f.ms.size())), bench::Percentile(f.drawCalls, 0.5));
        };
        line("training", without);
        line("training + rewarded video", with);
        line("empty frame", empty);
        line("rewarded video alone", overlay);
        std::printf("  the ad adds %.2f ms (median) to the training frame; its UI over an empty frame adds %.2f ms\n",
                    bench::Percentile(with.ms, 0.5) - bench::Percentile(without.ms, 0.5),
                    bench::Percentile(overlay.ms, 0.5) - bench::Percentile(empty.ms, 0.5));
        game.renderer->ReleaseGl();
        alone.renderer->ReleaseGl();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
