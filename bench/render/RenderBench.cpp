// Frame time of the game's real training scene at 540 x 960, drawn and presented: the scene
// and systems as the app builds them, the renderer on a window (vsync off), and a scripted
// finger shooting (hold 40 frames, wait 60) so the ball flies, the net swings and the
// players animate. Quality levels are interleaved in short rounds so a machine whose load
// changes during the run still compares them fairly. Run under Xvfb for Mesa's llvmpipe:
//   xvfb-run -a -s "-screen 0 540x960x24" bench_render [rounds] [--probe | --probe-low | --probe-passes |
//       --probe-waits | --level N] [--screenshot-prefix P]
// Prints, per level: median and p95 frame time (Frame + Render + swap, glFinish'd), the CPU
// time of all threads per frame (steadier under load), draw calls, triangles and shadow-map
// triangles of a frame. --probe measures the high level with one feature changed
// at a time instead, to see where a frame's time goes ("no UI" switches the canvases off,
// "no world UI" only the world-space ones, "no btn shadow" the buttons' drop shadows: what
// each share of the UI costs); --probe-low varies the low level instead. --probe-passes and
// --probe-waits time each pass's submission, with and without draining it (README.md).
#include "bench/support/DrawnFrame.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/content/GameScene.h"
#include "game/economy/RemoteConfigUtility.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr int kWarmUpFrames = 240;  // past the intro, shaders compiled, glyphs cached
constexpr int kFramesPerRound = 50; // per level and round

// --probe-passes: per pass, the submitting thread's CPU and wall time to submit it, then the
// wall time glFinish waits for the rasterisers to drain it (which stops passes overlapping).
struct PassFigures {
    std::string name;
    double submitCpuMs = 0, submitMs = 0, drainMs = 0; // summed over frames
};

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct LevelFigures {
    std::vector<double> ms;
    double cpuMs = 0; // summed over the level's frames
    std::vector<double> drawCalls, triangles, shadowTriangles;
    std::vector<PassFigures> passes; // --probe-passes, in frame order
};

} // namespace

int main(int argc, char** argv) {
    int rounds = 8;
    std::string screenshotPrefix;
    bool probe = false, probeLow = false, probePasses = false, drainPasses = true;
    int only = -1; // --level N: that level alone (e.g. under `perf stat`)
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot-prefix") == 0 && i + 1 < argc) screenshotPrefix = argv[++i];
        else if (std::strcmp(argv[i], "--probe") == 0) probe = true;
        else if (std::strcmp(argv[i], "--probe-low") == 0) probe = probeLow = true;
        else if (std::strcmp(argv[i], "--probe-passes") == 0) probePasses = true;
        else if (std::strcmp(argv[i], "--probe-waits") == 0) probePasses = true, drainPasses = false;
        else if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) only = std::atoi(argv[++i]);
        else rounds = std::max(1, std::atoi(argv[i]));
    }
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    auto window = bench::OpenWindow("bench_render", kWidth, kHeight);
    if (!window) return 1;

    const auto folder = std::filesystem::temp_directory_path() / "dribblon-bench-render";
    std::filesystem::remove_all(folder);
    {
        engine::Preferences preferences(folder);
        engine::RemoteConfig remote;
        game::RemoteConfigUtility::Install(remote, DRIBBLON_VERSION);
        engine::Runtime runtime(engine::RuntimeConfig{.seed = 5, .headless = true}); // silent audio; the window is ours
        runtime.GetScreen().width = kWidth;
        runtime.GetScreen().height = kHeight;
        runtime.SetService<engine::Preferences>(&preferences);
        game::GameScene::AddSystems(runtime);
        auto& renderer = runtime.AddSystem<engine::Renderer>(runtime);
        renderer.SetKeepLastFrame(!screenshotPrefix.empty()); // as the game: kept only to be read back
        game::GameScene::Build(runtime, game::GameData::Load(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"));
        auto& quality = *runtime.GetSystem<engine::QualitySettings>();

        std::vector<PassFigures>* passes = nullptr; // the level being measured, while probing
        double markCpu = 0, markWall = 0;
        auto mark = [&] {
            markCpu = bench::ThreadCpuMs();
            markWall = WallMs();
        };
        auto passDone = [&](const char* pass) {
            if (!passes) return;
            auto it = std::find_if(passes->begin(), passes->end(), [&](const PassFigures& p) { return p.name == pass; });
            if (it == passes->end()) it = passes->insert(passes->end(), PassFigures{pass});
            it->submitCpuMs += bench::ThreadCpuMs() - markCpu;
            it->submitMs += WallMs() - markWall;
            const double before = WallMs();
            if (drainPasses) glFinish();
            it->drainMs += WallMs() - before;
            mark();
        };
        if (probePasses) renderer.SetPassHook(passDone);

        engine::HeadlessDriver driver(runtime);
        const glm::vec2 court(kWidth * 0.5f, kHeight * 0.45f);
        long long frame = 0;
        auto step = [&] {
            const long long phase = frame++ % 100;
            engine::Input& input = runtime.GetInput();
            input.BeginFrame();
            if (phase == 0) input.OnPointerDown(court);
            if (phase == 40) input.OnPointerUp(court);
            runtime.Frame(driver.FrameSeconds(), driver.FrameSeconds());
            if (passes) {
                glFinish();
                mark();
            }
            renderer.Render({kWidth, kHeight});
            window->Swap();
            glFinish();
            passDone("swap");
        };
        if (only >= 0) quality.SetLevel(only);
        for (int i = 0; i < kWarmUpFrames; ++i) step();

        // What is measured: the levels as they are, or variants of the high level set into slot 0.
        std::vector<engine::QualityLevel> variants;
        enum class Ui { All, NoButtonShadows, ScreenOnly, None };
        std::vector<Ui> uiShown; // per variant
        auto showUi = [&](Ui shown) {
            for (engine::Canvas* canvas : runtime.GetScene().FindObjectsOfType<engine::Canvas>())
                canvas->SetEnabled(shown <= Ui::NoButtonShadows ||
                                   (shown == Ui::ScreenOnly && canvas->RenderMode() != engine::CanvasRenderMode::WorldSpace));
            for (engine::Image* image : runtime.GetScene().FindObjectsOfType<engine::Image>())
                if (image->GetGameObject().Name() == "DropShadow") image->SetEnabled(shown != Ui::NoButtonShadows);
        };
        for (int level = 0; level < quality.LevelCount(); ++level)
            if (only < 0 || level == only) variants.push_back(quality.Get(level));
        const int probed = probeLow ? engine::QualitySettings::kLow : engine::QualitySettings::kHigh;
        auto vary = [&](const char* name, auto change) {
            engine::QualityLevel v = quality.Get(probed);
            v.name = name;
            change(v);
            variants.push_back(v);
        };
        if (probeLow) {
            variants = {quality.Get(probed)};
            vary("low full", [](engine::QualityLevel& v) { v.renderScale = 1.0f; });
            vary("low half", [](engine::QualityLevel& v) { v.renderScale = 0.5f; });
        } else if (probe) {
            variants = {quality.Get(probed)};
            vary("4x MSAA", [](engine::QualityLevel& v) { v.msaaSamples = 4; });
            vary("no AA", [](engine::QualityLevel& v) { v.msaaSamples = 0; v.postAntialias = false; });
            vary("no shadow", [](engine::QualityLevel& v) { v.shadowResolution = 0; });
            vary("hard shadow", [](engine::QualityLevel& v) { v.softShadows = false; });
            vary("shadow 1024", [](engine::QualityLevel& v) { v.shadowResolution = 1024; });
            vary("1024 hard", [](engine::QualityLevel& v) { v.shadowResolution = 1024; v.softShadows = false; });
            vary("bare", [](engine::QualityLevel& v) { v.msaaSamples = 0; v.postAntialias = false; v.shadowResolution = 0; });
            vary("bare half", [](engine::QualityLevel& v) { v.msaaSamples = 0; v.postAntialias = false; v.shadowResolution = 0; v.renderScale = 0.5f; });
        }
        if (probe) {
            vary("no btn shadow", [](engine::QualityLevel&) {});
            vary("no world UI", [](engine::QualityLevel&) {});
            vary("no UI", [](engine::QualityLevel&) {});
        }
        uiShown.assign(variants.size(), Ui::All);
        if (probe) {
            uiShown[uiShown.size() - 3] = Ui::NoButtonShadows;
            uiShown[uiShown.size() - 2] = Ui::ScreenOnly;
            uiShown.back() = Ui::None;
        }
        const auto count = static_cast<int>(variants.size());
        std::vector<LevelFigures> levels(variants.size());
        for (int round = 0; round < rounds; ++round)
            for (int level = 0; level < count; ++level) {
                const int slot = probe ? probed : only >= 0 ? only : level;
                quality.Configure(slot, variants[static_cast<size_t>(level)]);
                quality.SetLevel(slot);
                showUi(uiShown[static_cast<size_t>(level)]);
                step(); // the level's targets are (re)made here; not timed
                LevelFigures& f = levels[static_cast<size_t>(level)];
                if (probePasses) passes = &f.passes;
                for (int i = 0; i < kFramesPerRound; ++i) {
                    const auto start = std::chrono::steady_clock::now();
                    const double cpuStart = bench::ProcessCpuMs();
                    step();
                    f.cpuMs += bench::ProcessCpuMs() - cpuStart;
                    f.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                    const engine::RenderStats& stats = renderer.Stats();
                    f.drawCalls.push_back(static_cast<double>(stats.drawCalls));
                    f.triangles.push_back(static_cast<double>(stats.triangles));
                    f.shadowTriangles.push_back(static_cast<double>(stats.shadowTriangles));
                }
                passes = nullptr;
                if (!screenshotPrefix.empty() && round == rounds - 1)
                    engine::SaveScreenshot(renderer, screenshotPrefix + std::to_string(level) + ".png");
            }
        std::printf("training frame at %dx%d over %d rounds of %d frames per level:\n", kWidth, kHeight, rounds,
                    kFramesPerRound);
        for (int level = 0; level < count; ++level) {
            const LevelFigures& f = levels[static_cast<size_t>(level)];
            std::printf("  %-13s median %6.2f ms  p95 %6.2f ms  cpu %6.2f ms  draw calls %4.0f  triangles %6.0f  "
                        "shadow triangles %6.0f\n",
                        variants[static_cast<size_t>(level)].name.c_str(), bench::Percentile(f.ms, 0.5), bench::Percentile(f.ms, 0.95),
                        f.cpuMs / static_cast<double>(std::max<size_t>(1, f.ms.size())),
                        bench::Percentile(f.drawCalls, 0.5), bench::Percentile(f.triangles, 0.5), bench::Percentile(f.shadowTriangles, 0.5));
            const double frames = static_cast<double>(std::max<size_t>(1, f.ms.size()));
            for (const PassFigures& p : f.passes)
                std::printf("    %-10s submit %6.2f ms (cpu %6.2f)  drain %6.2f ms\n", p.name.c_str(), p.submitMs / frames,
                            p.submitCpuMs / frames, p.drainMs / frames);
        }
        renderer.ReleaseGl();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
