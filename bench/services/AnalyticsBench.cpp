// The analytics file's write path: raw appends, and one game event as a frame pays for it.
#include "engine/core/Runtime.h"
#include "engine/services/Analytics.h"
#include "engine/services/AnalyticsLog.h"
#include "game/services/GrovixEvents.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path MakeFolder() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string. Each
    // run gets a new folder of its own, and a failure aborts because there would be nowhere to
    // write.
    std::string pattern = (std::filesystem::temp_directory_path() / "dribblon-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void BM_AnalyticsAppend(benchmark::State& state) {
    const auto folder = MakeFolder();
    {
        // The inner scope closes the log before remove_all deletes the folder under it.
        engine::AnalyticsLog log(folder);
        const nlohmann::json params = {{"user_fg", 48}, {"user_pts", 36}, {"opponent_fg", 41}, {"opponent_pts", 30}};
        for (auto _ : state) log.Append("analytics", "match_success", 12, params);
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(folder);
}

void BM_GameEventOnFrame(benchmark::State& state) {
    const auto folder = MakeFolder();
    std::vector<double> micros;
    {
        engine::AnalyticsLog log(folder);
        engine::FileAnalytics analytics(log);
        engine::Runtime runtime;
        // The runtime is handed a plain pointer. Since log, analytics and runtime are declared in
        // that order, they are destroyed in reverse, and the pointer outlives its user.
        runtime.SetService<engine::Analytics>(&analytics);
        const game::MatchButtonStats stats{.opponentAccuracy = 62, .opponentStamina = 40, .userStamina = 37.5f,
                                           .userAccuracy = 55};
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            game::GrovixEvents::MatchButtonPressed(stats);
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(folder);
    // Only the middle element has to be in its sorted place, so a full sort is not needed. With an
    // even count this is the upper of the two middle samples: index 2 of 4.
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}

} // namespace

BENCHMARK(BM_AnalyticsAppend);
BENCHMARK(BM_GameEventOnFrame);
BENCHMARK_MAIN();
