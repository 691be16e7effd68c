// Frame time of a game-sized scene at 540 x 960: a court-sized floor, 40 lit meshes with a
// shadow-casting sun, and two canvases of 60 elements with text, drawn and finished
// (glFinish) each iteration. Run under Xvfb for Mesa's software renderer:
//   xvfb-run -a -s "-screen 0 1080x1920x24" bench_render
// Reports the median and 95th percentile frame time in milliseconds. Without a display
// the benchmarks report an error and do nothing.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

constexpr int kWidth = 540, kHeight = 960;

Window* SharedWindow(std::string& error) {
    static std::string reason;
    static Window* window = [] {
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        return Window::Create(options, &reason).release();
    }();
    error = reason;
    return window;
}

void BuildCourt(Runtime& runtime) {
    Scene& scene = runtime.GetScene();
    Scene::BuildScope scope(scene);
    auto& holder = scene.CreateGameObject("CameraHolder");
    holder.GetTransform().SetPosition({0, 5, -10});
    holder.GetTransform().LookAt({0, 1.5f, 4});
    auto& cam = scene.CreateGameObject("Main Camera", &holder);
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    auto& sun = scene.CreateGameObject("Sun");
    sun.GetTransform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();

    auto wood = std::make_shared<Material>("court");
    wood->SetColor({0.85f, 0.62f, 0.36f, 1});
    // The floor receives shadows but has nothing below it to shade: it does not cast.
    scene.CreateGameObject("Court")
        .AddComponent<MeshRenderer>(MeshFactory::Plane(15, 28, 8, 14), wood)
        ->SetCastShadows(false);

    const std::shared_ptr<Mesh> meshes[4] = {MeshFactory::Box(), MeshFactory::Sphere(),
                                             MeshFactory::Cylinder(), MeshFactory::Capsule()};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 6; ++i) {
        auto m = std::make_shared<Material>("m" + std::to_string(i));
        m->SetColor({0.3f + 0.1f * i, 0.8f - 0.1f * i, 0.5f, 1});
        materials.push_back(m);
    }
    for (int i = 0; i < 40; ++i) {
        auto& go = scene.CreateGameObject("Prop" + std::to_string(i));
        go.GetTransform().SetPosition({-6.0f + (i % 8) * 1.7f, 0.6f, -4.0f + (i / 8) * 3.0f});
        go.GetTransform().SetLocalScale(glm::vec3(0.6f));
        go.AddComponent<MeshRenderer>(meshes[i % 4], materials[i % materials.size()]);
    }
}

// Two overlay canvases of 60 elements (images and labels), as a game screen is built.
void BuildCanvases(Runtime& runtime) {
    Scene& scene = runtime.GetScene();
    Scene::BuildScope scope(scene);
    for (int c = 0; c < 2; ++c) {
        GameObject& canvas = scene.CreateGameObject("Canvas" + std::to_string(c));
        RectTransform::Of(canvas);
        canvas.AddComponent<Canvas>()->SetSortOrder(c);
        canvas.AddComponent<CanvasScaler>();
        for (int e = 0; e < 60; ++e) {
            GameObject& go = scene.CreateGameObject("E" + std::to_string(e), &canvas);
            RectTransform& rt = RectTransform::Of(go);
            const float x = (e % 6) / 6.0f, y = (e / 6) / 10.0f * 0.5f + c * 0.5f;
            rt.SetAnchors({x, y}, {x + 1.0f / 6, y + 0.05f});
            rt.SetSizeDelta({-8, -8});
            if (e % 2 == 0) {
                auto* image = go.AddComponent<Image>();
                image->SetSprite(e % 4 == 0 ? "btn_med_green_30px" : "coin");
                if (e % 4 == 0)
                    image->SetType(ImageType::Sliced);
            } else {
                auto* text = go.AddComponent<TextElement>();
                text->SetText("Level " + std::to_string(e * 7));
                text->SetFontSize(28);
            }
        }
    }
}

// The same amount of UI drawn straight through UiBatch (no layout), to separate the costs.
struct DirectUi {
    std::unique_ptr<SpriteAtlas> atlas = SpriteAtlas::BuildDefault();
    std::unique_ptr<Font> font = Font::LoadDefault();
    void Draw(UiBatch& batch, const OverlayContext& ctx) {
        for (int c = 0; c < 2; ++c) {
            batch.Begin(
                glm::ortho(0.0f, float(ctx.targetSize.x), 0.0f, float(ctx.targetSize.y), -1.0f, 1.0f));
            for (int e = 0; e < 60; ++e) {
                const glm::vec2 min(20 + (e % 6) * 85.0f, 40 + (e / 6) * 44.0f + c * 480.0f);
                if (e % 2 == 0) {
                    const Sprite& s = atlas->Get(e % 4 == 0 ? "btn_med_green_30px" : "coin");
                    batch.AddRect(min, min + glm::vec2(80, 40), s.UvAt({0, 0}), s.UvAt({1, 1}), glm::vec4(1),
                                  s.texture);
                } else {
                    float pen = min.x;
                    for (char ch : std::string("Level ") + std::to_string(e * 7)) {
                        const Glyph g = font->GetGlyph(static_cast<char32_t>(ch), 16);
                        batch.AddRect({pen + g.bearing.x, min.y + g.bearing.y - g.size.y},
                                      {pen + g.bearing.x + g.size.x, min.y + g.bearing.y},
                                      {g.uvTopLeft.x, g.uvBottomRight.y}, {g.uvBottomRight.x, g.uvTopLeft.y},
                                      glm::vec4(1), &font->GetTexture());
                        pen += g.advance;
                    }
                }
            }
            batch.End();
        }
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i =
        std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

enum class Ui { None, Direct, Canvases };

void RunFrames(benchmark::State& state, Ui ui, int qualityLevel, const QualityLevel* custom = nullptr) {
    std::string error;
    Window* window = SharedWindow(error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    Runtime runtime;
    runtime.GetScreen().width = kWidth;
    runtime.GetScreen().height = kHeight;
    auto& quality = runtime.AddSystem<QualitySettings>();
    if (custom)
        quality.Configure(qualityLevel, *custom);
    quality.SetLevel(qualityLevel);
    auto& renderer = runtime.AddSystem<Renderer>(runtime);
    renderer.SetPresentToWindow(false);
    if (ui == Ui::Canvases)
        runtime.AddSystem<UiSystem>(runtime);
    BuildCourt(runtime);
    DirectUi direct;
    OverlayConnection overlay;
    if (ui == Ui::Canvases)
        BuildCanvases(runtime);
    if (ui == Ui::Direct)
        overlay = renderer.AddOverlayDrawer([&](UiBatch& b, const OverlayContext& c) { direct.Draw(b, c); });
    HeadlessDriver driver(runtime);
    for (int i = 0; i < 3; ++i) { // warm-up: shader compiles, uploads, glyph cache
        driver.Step();
        renderer.Render({kWidth, kHeight});
        glFinish();
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        driver.Step();
        renderer.Render({kWidth, kHeight});
        glFinish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p95_ms"] = Percentile(ms, 0.95);
    state.counters["draw_calls"] = static_cast<double>(renderer.Stats().drawCalls);
    state.counters["triangles"] = static_cast<double>(renderer.Stats().triangles);
    overlay.Reset();
    renderer.ReleaseGl();
}

void BM_RenderCourtCanvasesHigh(benchmark::State& s) {
    RunFrames(s, Ui::Canvases, QualitySettings::kHigh);
}
void BM_RenderCourtDirectUiHigh(benchmark::State& s) {
    RunFrames(s, Ui::Direct, QualitySettings::kHigh);
}
void BM_RenderCourtNoUiHigh(benchmark::State& s) {
    RunFrames(s, Ui::None, QualitySettings::kHigh);
}
void BM_RenderCourtCanvasesMedium(benchmark::State& s) {
    RunFrames(s, Ui::Canvases, QualitySettings::kMedium);
}
void BM_RenderCourtCanvasesLow(benchmark::State& s) {
    RunFrames(s, Ui::Canvases, QualitySettings::kLow);
}

// Where the time goes: one feature of the high level at a time.
void BM_Probe(benchmark::State& s) {
    QualityLevel q{"probe", static_cast<int>(s.range(0)), s.range(1) != 0, 1.0f,
                   static_cast<int>(s.range(2))};
    RunFrames(s, Ui::None, QualitySettings::kHigh, &q);
}
BENCHMARK(BM_Probe)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->ArgNames({"shadow", "soft", "msaa"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 4})
    ->Args({0, 0, 2})
    ->Args({2048, 1, 0})
    ->Args({2048, 0, 0})
    ->Args({1024, 1, 0});

BENCHMARK(BM_RenderCourtCanvasesHigh)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_RenderCourtDirectUiHigh)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_RenderCourtNoUiHigh)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_RenderCourtCanvasesMedium)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_RenderCourtCanvasesLow)->Unit(benchmark::kMillisecond)->Iterations(120);

} // namespace

BENCHMARK_MAIN();
