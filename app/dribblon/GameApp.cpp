#include "GameApp.h"

#include "AutoplayBot.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/PerfMeter.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/services/AdvertisingId.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/JsonAsset.h"
#include "engine/storage/Preferences.h"
#include "game/content/GameScene.h"
#include "game/core/GameManager.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/core/Singleton.h"
#include "game/core/StateMachine.h"
#include "game/core/states/TrainingState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include <sys/resource.h>

namespace app {

struct GameApp::Parts {
    std::unique_ptr<engine::Preferences> preferences;
    engine::RemoteConfig remoteConfig;
    std::unique_ptr<engine::Runtime> runtime;
    game::GameData data;
    std::unique_ptr<AutoplayBot> bot;
};

GameApp::GameApp(Options options, std::string executable)
    : _options(std::move(options)), _executable(std::move(executable)), _parts(std::make_unique<Parts>()) {}

GameApp::~GameApp() {
    // The scene's components read the stores while they are torn down.
    if (_parts) _parts->runtime.reset();
    game::SceneContext::Set(nullptr);
    game::SceneContext::SetPreferences(nullptr);
}

int GameApp::Run() {
    Parts& p = *_parts;
    try {
        p.data = game::GameData::Load(game::FindDataFolder(_executable));
    } catch (const engine::DataError& e) {
        std::fprintf(stderr, "dribblon: %s\n", e.what());
        return 1;
    }

    const auto dataFolder =
        engine::ResolveDataFolder(_options.dataDir ? std::optional<std::filesystem::path>(*_options.dataDir)
                                                   : std::nullopt);
    p.preferences = std::make_unique<engine::Preferences>(dataFolder);
    if (_options.remoteConfig) p.remoteConfig.LoadFile(*_options.remoteConfig);
    p.remoteConfig.SetAdvertisingId(engine::LoadOrCreateAdvertisingId(*p.preferences));
    game::RemoteConfigUtility::Install(p.remoteConfig, DRIBBLON_VERSION);

    // Without --seed a window run is seeded from the clock; headless runs stay repeatable.
    const uint64_t seed = _options.seed ? *_options.seed
                          : _options.headless
                              ? 0x5eedULL
                              : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    p.runtime = std::make_unique<engine::Runtime>(engine::RuntimeConfig{.seed = seed, .headless = _options.headless});
    game::SceneContext::Set(p.runtime.get());
    game::SceneContext::SetPreferences(p.preferences.get());

    game::GameScene::AddSystems(*p.runtime);
    if (_options.quality) p.runtime->GetSystem<engine::QualitySettings>()->SetLevel(*_options.quality);
    game::GameScene::Build(*p.runtime, p.data);
    if (_options.autoplay) {
        p.bot = std::make_unique<AutoplayBot>(seed);
        p.bot->Attach(*p.runtime);
    }
    const int code = _options.headless ? RunHeadless() : RunWindow();
    if (code == 0 && _options.summary) PrintSummary();
    return code;
}

int GameApp::RunHeadless() {
    engine::HeadlessDriver driver(*_parts->runtime);
    const long long frames = _options.frames >= 0 ? _options.frames : 600;
    if (!_options.perf) {
        driver.RunFrames(frames);
        return 0;
    }
    // Headless frames have no presentation: time each one's simulation instead.
    engine::PerfMeter perf(static_cast<size_t>(std::max(1LL, frames)));
    for (long long i = 0; i < frames && !_parts->runtime->QuitRequested(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        driver.Step();
        perf.AddSample(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), 0,
                       0);
    }
    PrintPerf(perf, -1.0); // no first frame to wait for
    return 0;
}

void GameApp::PrintPerf(const engine::PerfMeter& perf, double firstFrameSeconds) const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    char firstFrame[64] = "";
    if (firstFrameSeconds >= 0) std::snprintf(firstFrame, sizeof firstFrame, "; first frame after %.2f s", firstFrameSeconds);
    std::fprintf(stderr, "perf: %s%s; peak RSS %ld MB\n", perf.Line().c_str(), firstFrame, usage.ru_maxrss / 1024);
}

int GameApp::RunWindow() {
    std::string error;
    auto window = engine::Window::Create(engine::WindowOptions{}, &error);
    if (!window) {
        std::fprintf(stderr, "dribblon: %s\n", error.c_str());
        return 1;
    }
    engine::Runtime& runtime = *_parts->runtime;
    auto& renderer = runtime.AddSystem<engine::Renderer>(runtime);
    engine::WindowDriver driver(runtime, *window, renderer);
    engine::WindowDriverOptions options;
    options.maxFrames = _options.frames;
    if (_options.screenshot) options.screenshotPath = *_options.screenshot;
    engine::PerfMeter perf;
    engine::OverlayConnection perfOverlay;
    double firstFrameSeconds = -1.0;
    if (_options.perf) {
        perfOverlay = perf.ShowOn(renderer);
        driver.SetAfterRenderHook([&] {
            if (firstFrameSeconds < 0)
                firstFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - _started).count();
            perf.FrameDrawn(renderer.Stats());
        });
    }
    const int code = driver.Run(options);
    if (_options.perf) PrintPerf(perf, firstFrameSeconds);
    perfOverlay.Reset();
    renderer.ReleaseGl();
    return code;
}

void GameApp::PrintSummary() const {
    engine::Runtime& runtime = *_parts->runtime;
    auto* machine = game::StateMachine::Instance();
    auto* state = machine ? machine->CurrentState() : nullptr;
    auto* gameManager = game::GameManager::Instance;
    auto* currency = game::CurrencyManager::Instance();
    auto* zones = game::ShootZoneManager::Instance();
    nlohmann::json summary = {
        {"state", state ? state->Name() : ""},
        {"frames", runtime.GetTime().FrameCount()},
        {"simulated_seconds", runtime.GetTime().UnscaledTime()},
        {"level", gameManager ? gameManager->GetLevelIndex() : 0},
        {"money", currency ? currency->GetMoneyAmount() : 0},
        {"zone_index", zones ? zones->GetCurrentShootZoneIndex() : 0},
        {"zone_loop_index", zones ? zones->GetCurrentZoneLoopIndex() : 0},
        {"baskets", game::TrainingState::GetTotalTrainShootCount()},
        {"matches_won", 0},
        {"matches_lost", 0},
    };
    std::printf("%s\n", summary.dump().c_str());
}

} // namespace app
