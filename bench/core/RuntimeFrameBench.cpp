// Headless frame cost of the runtime: N behaviours with Update/LateUpdate and M running
// tweens, against an empty scene. Report the median per frame (--benchmark_repetitions=9).
#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"

#include <benchmark/benchmark.h>

namespace {

// Update writes the local rotation and LateUpdate reads the position back, so each frame has a
// transform write followed by a read. The turn is 90 degrees a second: a delta of 0.02 s adds 1.8.
struct Spinner : engine::Behaviour {
    float angle = 0;
    void Update() override {
        angle += GetRuntime().GetTime().DeltaTime() * 90.0f;
        GetTransform().SetLocalEulerAngles({0, angle, 0});
    }
    void LateUpdate() override { benchmark::DoNotOptimize(GetTransform().Position()); }
};

void RuntimeFrame(benchmark::State& state) {
    const int behaviours = static_cast<int>(state.range(0));
    const int tweens = static_cast<int>(state.range(1));
    engine::Runtime runtime;
    engine::TweenManager& manager = engine::TweenSystem::Of(runtime);
    // Sized once and never grown, because each tween keeps a pointer to its element and a
    // reallocation would leave those dangling.
    std::vector<float> values(static_cast<size_t>(tweens), 0.0f);
    {
        engine::Scene::BuildScope scope(runtime.GetScene());
        for (int i = 0; i < behaviours; ++i) runtime.GetScene().CreateGameObject("s").AddComponent<Spinner>();
    }
    for (int i = 0; i < tweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        // Endless yoyo loops keep the number of running tweens constant through the measurement.
        manager.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    engine::HeadlessDriver driver(runtime);
    // Two untimed frames keep the first-frame work of new objects out of the figures.
    driver.RunFrames(2);
    for (auto _ : state) driver.Step();
    state.counters["behaviours"] = behaviours;
    state.counters["tweens"] = tweens;
}

// The first case is the empty baseline; subtract it to get the cost of 1,000 behaviours and 500
// tweens.
BENCHMARK(RuntimeFrame)->Args({0, 0})->Args({1000, 500})->Unit(benchmark::kMicrosecond);

} // namespace

// This defines main, so no other source linked into the same program may define one.
BENCHMARK_MAIN();
