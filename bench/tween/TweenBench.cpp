// Cost of the tween manager per frame: 500 running tweens of various kinds, updated once.
#include "engine/tween/TweenManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int TWEENS = 500;
constexpr float FRAME = 1.0f / 60.0f;

void BM_Update500FloatTweens(benchmark::State& state) {
    engine::TweenManager tweens;
    std::vector<float> values(TWEENS, 0.0f);
    for (int i = 0; i < TWEENS; ++i) {
        float* v = &values[i];
        tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.001f * i)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (auto _ : state) {
        tweens.Update(engine::UpdateType::Normal, FRAME, FRAME);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * TWEENS);
}
BENCHMARK(BM_Update500FloatTweens);

// Vector tweens with a costlier ease, linked to a live owner and with an update callback:
// the shape of the game's UI and transform tweens.
void BM_Update500LinkedVec3Tweens(benchmark::State& state) {
    engine::TweenManager tweens;
    auto owner = std::make_shared<int>(0);
    std::vector<glm::vec3> values(TWEENS, glm::vec3(0.0f));
    int updates = 0;
    for (int i = 0; i < TWEENS; ++i) {
        glm::vec3* v = &values[i];
        tweens.To([v] { return *v; }, [v](const glm::vec3& x) { *v = x; }, glm::vec3(1, 2, 3), 1.0f)
            .SetEase(engine::Ease::OutElastic)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetLink(owner)
            .OnUpdate([&updates] { ++updates; });
    }
    for (auto _ : state) {
        tweens.Update(engine::UpdateType::Normal, FRAME, FRAME);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * TWEENS);
}
BENCHMARK(BM_Update500LinkedVec3Tweens);

// 100 sequences of 5 tweens each (500 tweens driven through their sequences).
void BM_Update100SequencesOf5(benchmark::State& state) {
    engine::TweenManager tweens;
    std::vector<float> values(TWEENS, 0.0f);
    for (int s = 0; s < TWEENS / 5; ++s) {
        engine::Sequence seq = tweens.CreateSequence();
        for (int k = 0; k < 5; ++k) {
            float* v = &values[s * 5 + k];
            seq.Append(tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.2f));
        }
        seq.SetLoops(-1);
    }
    for (auto _ : state) {
        tweens.Update(engine::UpdateType::Normal, FRAME, FRAME);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * TWEENS);
}
BENCHMARK(BM_Update100SequencesOf5);

// Churn: every frame 50 short tweens finish and 50 new ones start, 500 alive.
void BM_CreateAndRetire(benchmark::State& state) {
    engine::TweenManager tweens;
    std::vector<float> values(TWEENS, 0.0f);
    int next = 0;
    auto spawn = [&] {
        float* v = &values[next++ % TWEENS];
        tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 10 * FRAME);
    };
    for (int i = 0; i < TWEENS; ++i)
        spawn();
    for (auto _ : state) {
        for (int i = 0; i < TWEENS / 10; ++i)
            spawn();
        tweens.Update(engine::UpdateType::Normal, FRAME, FRAME);
    }
    state.SetItemsProcessed(state.iterations() * TWEENS);
}
BENCHMARK(BM_CreateAndRetire);

} // namespace
