// What a preference write costs the frame that makes it, and what the writer thread pays to
// put it on disk. Reports the median latency in microseconds as "median_us":
//  - BM_PreferenceSet*: one Set plus Save(), as the game does after a basket (the frame's cost);
//  - BM_PreferenceSetWhileLocked: the same while another process holds the database;
//  - BM_PreferenceCommit: Set then Flush(), one durable commit (this file system's fsync cost).
// The store lives under $TMPDIR.
#include "engine/storage/Preferences.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dribblon-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Holds a write lock on the store from a second connection, as another process would.
class OtherWriter {
public:
    explicit OtherWriter(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &_db);
        sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~OtherWriter() {
        sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
    }

private:
    sqlite3* _db = nullptr;
};

template <class Write>
void MeasureWrites(benchmark::State& state, Write write, bool locked = false, bool flush = false) {
    auto folder = MakeFolder();
    std::vector<double> micros;
    {
        engine::Preferences prefs(folder);
        std::optional<OtherWriter> other;
        if (locked) other.emplace(prefs.File());
        int i = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            write(prefs, i++);
            prefs.Save();
            if (flush) prefs.Flush();
            auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(elapsed);
            micros.push_back(elapsed * 1e6);
        }
    }
    std::filesystem::remove_all(folder);
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}

void SetLevel(engine::Preferences& p, int i) { p.SetInt("level", i); }

void BM_PreferenceSetInt(benchmark::State& state) { MeasureWrites(state, SetLevel); }

void BM_PreferenceSetString(benchmark::State& state) {
    const std::string text(200, 'x'); // a saved JSON record of a few fields
    MeasureWrites(state, [&](engine::Preferences& p, int i) { p.SetString("record" + std::to_string(i % 32), text); });
}

void BM_PreferenceSetFloat(benchmark::State& state) {
    MeasureWrites(state, [](engine::Preferences& p, int i) { p.SetFloat("volume", static_cast<float>(i) * 0.01f); });
}

void BM_PreferenceSetWhileLocked(benchmark::State& state) { MeasureWrites(state, SetLevel, true); }

void BM_PreferenceCommit(benchmark::State& state) { MeasureWrites(state, SetLevel, false, true); }

} // namespace

BENCHMARK(BM_PreferenceSetInt)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PreferenceSetString)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PreferenceSetFloat)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PreferenceSetWhileLocked)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PreferenceCommit)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
