// Per-frame cost of the real training scene without drawing: the game's scene and systems
// as the app builds them, a scripted finger shooting (hold 40 frames, wait 60), and the
// wall time of each frame. Prints the median and the 99th percentile.
//   bench_training_frame [frames]
#include "engine/core/Log.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/Preferences.h"
#include "game/content/GameScene.h"
#include "game/core/Singleton.h"
#include "game/economy/RemoteConfigUtility.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

int main(int argc, char** argv) {
    const long long frames = argc > 1 ? std::atoll(argv[1]) : 20000;
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    const auto folder = std::filesystem::temp_directory_path() / "dribblon-bench-training";
    std::filesystem::remove_all(folder);
    {
        engine::Preferences preferences(folder);
        engine::RemoteConfig remote;
        game::RemoteConfigUtility::Install(remote, DRIBBLON_VERSION);
        engine::Runtime runtime(engine::RuntimeConfig{.seed = 5, .headless = true});
        runtime.SetService<engine::Preferences>(&preferences);
        game::GameScene::AddSystems(runtime);
        game::GameScene::Build(runtime, game::GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"));

        engine::HeadlessDriver driver(runtime);
        std::vector<double> micros;
        micros.reserve(static_cast<size_t>(frames));
        const glm::vec2 court(runtime.GetScreen().width * 0.5f, runtime.GetScreen().height * 0.45f);
        for (long long i = 0; i < frames; ++i) {
            const long long phase = i % 100;
            engine::Input& input = runtime.GetInput();
            input.BeginFrame();
            if (phase == 0) input.OnPointerDown(court);
            if (phase == 40) input.OnPointerUp(court);
            const auto start = std::chrono::steady_clock::now();
            runtime.Frame(driver.FrameSeconds(), driver.FrameSeconds());
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(micros.begin(), micros.end());
        const auto at = [&](double q) { return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]; };
        std::printf("training frame without drawing over %lld frames: median %.1f us, p99 %.1f us, max %.1f us\n",
                    frames, at(0.5), at(0.99), micros.back());
    }
    std::filesystem::remove_all(folder);
    return 0;
}
