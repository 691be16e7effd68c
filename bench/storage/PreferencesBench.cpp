// Preference writes with immediate save (each Set is durable when it returns: one fsync).
// Reports the median latency of single writes in microseconds as "median_us"; the store
// lives under $TMPDIR, so the figure is that file system's fsync cost.
#include "engine/storage/Preferences.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dribblon-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

template <class Write>
void MeasureWrites(benchmark::State& state, Write write) {
    auto folder = MakeFolder();
    std::vector<double> micros;
    {
        engine::Preferences prefs(folder);
        int i = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            write(prefs, i++);
            prefs.Save();
            auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(elapsed);
            micros.push_back(elapsed * 1e6);
        }
    }
    std::filesystem::remove_all(folder);
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}

void BM_PreferenceSetInt(benchmark::State& state) {
    MeasureWrites(state, [](engine::Preferences& p, int i) { p.SetInt("level", i); });
}

void BM_PreferenceSetString(benchmark::State& state) {
    const std::string text(200, 'x'); // a saved JSON record of a few fields
    MeasureWrites(state, [&](engine::Preferences& p, int i) { p.SetString("record" + std::to_string(i % 32), text); });
}

void BM_PreferenceSetFloat(benchmark::State& state) {
    MeasureWrites(state, [](engine::Preferences& p, int i) { p.SetFloat("volume", static_cast<float>(i) * 0.01f); });
}

} // namespace

BENCHMARK(BM_PreferenceSetInt)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PreferenceSetString)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PreferenceSetFloat)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
