// Layout and raycast cost of a screen with 500 elements: 10 panels of 49 buttons-with-label
// rows, as the game's upgrade and leaderboard screens are built (nested rectangles, groups,
// images, a few anchored children each), on a 1080 x 1920 reference canvas.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

struct Screen500 {
    Runtime runtime;
    UiSystem* ui = nullptr;

    Screen500() {
        ui = &runtime.AddSystem<UiSystem>(runtime);
        Scene& scene = runtime.GetScene();
        GameObject& canvas = scene.CreateGameObject("Canvas");
        RectTransform::Of(canvas);
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<CanvasScaler>();
        int elements = 0;
        for (int p = 0; p < 10; ++p) {
            GameObject& panel = scene.CreateGameObject("Panel", &canvas);
            RectTransform& pr = RectTransform::Of(panel);
            pr.SetAnchors({0.0f, p / 10.0f}, {1.0f, (p + 1) / 10.0f});
            pr.SetSizeDelta({-40, -10});
            panel.AddComponent<CanvasGroup>();
            panel.AddComponent<Image>();
            ++elements;
            for (int r = 0; r < 49 && elements < 500; ++r) {
                GameObject& row = scene.CreateGameObject("Row", &panel);
                RectTransform& rr = RectTransform::Of(row);
                rr.SetAnchors({(r % 7) / 7.0f, (r / 7) / 7.0f}, {(r % 7 + 1) / 7.0f, (r / 7 + 1) / 7.0f});
                rr.SetSizeDelta({-6, -6});
                row.AddComponent<Image>()->SetType(ImageType::Sliced);
                ++elements;
            }
        }
    }
};

void BM_UiLayout500(benchmark::State& state) {
    Screen500 screen;
    for (auto _ : state) {
        screen.ui->UpdateLayout();
        benchmark::DoNotOptimize(screen.ui->ElementCount());
    }
    state.counters["elements"] = static_cast<double>(screen.ui->ElementCount());
}
BENCHMARK(BM_UiLayout500)->Unit(benchmark::kMicrosecond);

// RaycastAll lays out first (game code may have moved things), so this is layout + hit test.
void BM_UiRaycast500(benchmark::State& state) {
    Screen500 screen;
    int i = 0;
    size_t hits = 0;
    for (auto _ : state) {
        const glm::vec2 point{static_cast<float>((i * 37) % 540), static_cast<float>((i * 53) % 960)};
        hits += screen.ui->RaycastAll(point).size();
        ++i;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits_per_ray"] = static_cast<double>(hits) / static_cast<double>(std::max(i, 1));
}
BENCHMARK(BM_UiRaycast500)->Unit(benchmark::kMicrosecond);

// One headless frame with a pointer held over the screen: layout, dispatch, raycast.
void BM_UiFrame500(benchmark::State& state) {
    Screen500 screen;
    HeadlessDriver driver(screen.runtime);
    screen.runtime.GetInput().OnPointerDown({270, 480});
    for (auto _ : state) driver.Step();
}
BENCHMARK(BM_UiFrame500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
