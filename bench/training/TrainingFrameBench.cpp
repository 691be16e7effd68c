// Per-frame cost of the real training scene without drawing: the game's scene and systems
// as the app builds them, a scripted finger shooting (hold 40 frames, wait 60), and the
// wall time of each frame. Prints the median and the 99th percentile.
//   bench_training_frame [frames]
#include "bench/support/BenchGame.h"
#include "engine/core/Log.h"
#include "game/core/Singleton.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

int main(int argc, char** argv) {
    const long long frames = argc > 1 ? std::atoll(argv[1]) : 20000;
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    {
        bench::BenchGame game("dribblon-bench-training");
        engine::Runtime& runtime = game.runtime;
        engine::HeadlessDriver& driver = game.driver;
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
        const auto at = [&](double q) { return bench::Quantile(micros, q); };
        std::printf("training frame without drawing over %lld frames: median %.1f us, p99 %.1f us, max %.1f us\n",
                    frames, at(0.5), at(0.99), micros.back());
    }
    return 0;
}
