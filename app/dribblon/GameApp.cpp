/*
 * Carries one run of the game from start to exit code. Run locks the data folder, opens the log,
 * loads the data, then builds the runtime, its services and the scene, adds the online mode and
 * the bot, and hands over to RunHeadless or RunWindow. Afterwards it saves the preferences and may
 * print a summary. The order matters, since later steps use what earlier ones put into Parts. A
 * network thread in Parts exists only when a game server is configured, and several methods use it
 * as the sign of an online run.
 */
#include "GameApp.h"

#include "AutoplayBot.h"
#include "DesktopServices.h"
#include "HeapTrim.h"
#include "StopSignals.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/debug/DebugConsole.h"
#include "engine/debug/DebugConsoleOverlay.h"
#include "engine/platform/AlsaMessages.h"
#include "engine/platform/ScreenNotice.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/PerfMeter.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/net/NetworkThread.h"
#include "engine/services/AdvertisingId.h"
#include "engine/services/CredentialStore.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/JsonAsset.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdManager.h"
#include "game/content/GameScene.h"
#include "game/boosters/BoostManager.h"
#include "game/core/GameManager.h"
#include "game/economy/Booster.h"
#include "game/economy/FailCanvasController.h"
#include "game/core/MatchManager.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/RemoteConfigCheck.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/UpgradeLines.h"
#include "game/economy/ChallengeManager.h"
#include "game/flow/KorvanChallengeState.h"
#include "game/players/DifficultyManager.h"
#include "game/players/ScrollerController.h"
#include "game/players/TeamSelectionManager.h"
#include "game/players/OpponentTeamManager.h"
#include "game/shooting/ShootZoneManager.h"
#include "engine/platform/ControllerHaptics.h"
#include "game/core/Singleton.h"
#include "game/core/StateMachine.h"
#include "game/flow/GameFlowStates.h"
#include "game/network/DeepLinkProcessManager.h"
#include "game/network/OnlineSettings.h"
#include "game/ui/TrainingCanvasController.h"
#include "game/network/SocialStateManager.h"
#include "game/network/ZentoNetworkManager.h"
#include "game/services/GameConstants.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include <sys/resource.h>

namespace app {

// Members are destroyed from last to first, so a part may point to those above it. The runtime
// also points to parts below it (services, console, bot), which is why the destructor of GameApp
// resets it before the rest.
struct GameApp::Parts {
    std::unique_ptr<engine::DataFolderLock> folderLock; // first in, last out: guards everything below
    std::unique_ptr<engine::Preferences> preferences;
    std::unique_ptr<engine::Haptics> haptics; // a controller's rumble, in a window
    std::unique_ptr<engine::CredentialStore> credentials;
    std::unique_ptr<engine::NetworkThread> network; // outlives the runtime, whose clients run on it
    engine::RemoteConfig remoteConfig;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<DesktopServices> services;
    engine::DebugConsole console; // allowed by the game's device check or --debug-console
    game::GameData data;
    std::unique_ptr<AutoplayBot> bot;
};

// The clock counts from the launched time handed in, so the reported startup includes what
// happened before this object was made.
GameApp::GameApp(Options options, std::string executable, StartupClock::Clock::time_point launched)
    : _options(std::move(options)), _executable(std::move(executable)), _parts(std::make_unique<Parts>()),
      _startup(launched) {}

GameApp::~GameApp() {
    // The scene's components read the stores while they are torn down.
    if (_parts) _parts->runtime.reset();
}

int GameApp::Run() {
    Parts& p = *_parts;
    // stderr keeps what someone watching should act on; the log file gets every line.
    engine::Log::SetStderrLevel(engine::LogLevel::Warning);
    const auto dataFolder =
        engine::ResolveDataFolder(_options.dataDir ? std::optional<std::filesystem::path>(*_options.dataDir)
                                                   : std::nullopt);
    // Taken before the log or the preferences are opened, so a second game started on the same
    // folder leaves the first one's files alone. Only HeldElsewhere stops the run; other states go
    // on.
    p.folderLock = std::make_unique<engine::DataFolderLock>(dataFolder);
    if (p.folderLock->GetState() == engine::DataFolderLock::State::HeldElsewhere) return RefuseBusyFolder();
    StartLog(dataFolder);
    try {
        // Loaded before the runtime exists, so bad data ends the run with code 1 and nothing to
        // undo.
        p.data = game::GameData::Load(game::FindDataFolder(_executable));
    } catch (const engine::DataError& e) {
        std::fprintf(stderr, "dribblon: %s\n", e.what());
        return 1;
    }

    p.preferences = std::make_unique<engine::Preferences>(dataFolder);
    // The values are checked only if the file loaded. A file that does not load does not end the
    // run.
    if (_options.remoteConfig && p.remoteConfig.LoadFile(*_options.remoteConfig))
        game::ReportUnusableRemoteValues(p.remoteConfig, DRIBBLON_VERSION);
    // Needs the preferences made above, since the id is kept there and read back on later runs.
    p.remoteConfig.SetAdvertisingId(engine::LoadOrCreateAdvertisingId(*p.preferences));
    game::RemoteConfigUtility::Install(p.remoteConfig, DRIBBLON_VERSION);

    // Without --seed a window run is seeded from the clock; headless runs stay repeatable.
    const uint64_t seed = _options.seed ? *_options.seed
                          : _options.headless
                              ? 0x5eedULL
                              : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The same seed also goes to the ads and the bot, so --seed N fixes all three.
    p.runtime = std::make_unique<engine::Runtime>(engine::RuntimeConfig{.seed = seed, .headless = _options.headless});
    // The runtime is given bare pointers to objects owned by Parts, here and in the SetService
    // calls below.
    p.runtime->SetService<engine::Preferences>(p.preferences.get());
    p.runtime->SetService<engine::RemoteConfig>(&p.remoteConfig);
    game::GameConstants::Load(dataFolder / "service-settings.json");
    // A run with nobody at the screen closes interstitials itself; the bot closes its own.
    engine::AdSettings ads{.autoclose = _options.headless && !_options.autoplay, .seed = seed};
    if (_options.ads) ads = engine::ParseAdSettings(*_options.ads, ads); // checked with the command line
    p.services = std::make_unique<DesktopServices>(dataFolder, *p.preferences, *p.runtime, ads);
    p.services->Install(*p.runtime);
    p.console.CaptureLog();
    p.console.Force(_options.debugConsole);
    p.runtime->SetService<engine::DebugConsole>(&p.console);
    if (!_options.headless) {
        p.haptics = std::make_unique<engine::ControllerHaptics>();
        p.runtime->SetService<engine::Haptics>(p.haptics.get());
    }

    if (!_options.headless) engine::SilenceAlsaMessages(); // the mixer's own warning says it once
    _startup.Mark("data");
    game::GameScene::AddSystems(*p.runtime);
    _startup.Mark("systems");
    // Comes after AddSystems because the level is set on a system that must already be in the
    // runtime. Without the flag the system keeps its own level.
    if (_options.quality) p.runtime->GetSystem<engine::QualitySettings>()->SetLevel(*_options.quality);
    try {
        game::GameScene::Build(*p.runtime, p.data);
    } catch (const engine::DataError& e) {
        // The parts' own assets load before any object is made: nothing is half-built.
        std::fprintf(stderr, "dribblon: %s\n", e.what());
        return 1;
    }
    // Has to follow Build, because it looks up components in the scene, and to precede the bot,
    // whose mode depends on whether a network thread was made.
    ConfigureOnline(dataFolder);
    // A headless run has said it on stderr already, in the store's own error line.
    if (p.preferences->InMemoryOnly() && !_options.headless)
        engine::ShowScreenNotice(p.runtime->GetScene(), "Progress cannot be saved in " + dataFolder.string() +
                                                             ": it will be lost when the game closes.");
    if (_options.autoplay) {
        // Without a configured server --autoplay-private has no effect here: the bot is Off for
        // online play and takes league matches.
        const AutoplayBot::Online online = !p.network                ? AutoplayBot::Online::Off
                                           : _options.autoplayPrivate ? AutoplayBot::Online::Private
                                                                      : AutoplayBot::Online::Public;
        p.bot = std::make_unique<AutoplayBot>(seed, online);
        p.bot->Attach(*p.runtime);
    }
    _startup.Mark("scene");
    const int code = _options.headless ? RunHeadless() : RunWindow();
    // Runs whatever code the frames ended with, so progress is saved even after a failed window.
    // The early returns above do not come this far.
    p.preferences->Flush();
    if (code == 0 && _options.summary) PrintSummary();
    return code;
}

// Hands a launch link to the scene and, if a server is configured, sets up what online play needs.
// It must run before the first frame, so that the components find the link and the server when
// they start working.
void GameApp::ConfigureOnline(const std::filesystem::path& dataFolder) {
    Parts& p = *_parts;
    engine::Scene& scene = p.runtime->GetScene();
    auto* manager = scene.FindFirstObjectOfType<game::ZentoNetworkManager>();
    if (_options.link) {
        // Offline too: the lobby then says why it cannot join.
        if (auto* links = scene.FindFirstObjectOfType<game::DeepLinkProcessManager>()) links->m_launchUrl = *_options.link;
        if (manager) manager->m_launchUrl = *_options.link;
    }
    std::string why;
    // There are two ways to get no server: an empty reason means none was asked for and passes
    // silently, a filled one is logged as a warning. In both cases the game goes on offline.
    auto server = game::LoadOnlineSettings(_options.server, dataFolder, why);
    if (!server) {
        if (!why.empty()) engine::Log::Warning("online: " + why + "; the online mode stays offline");
        return;
    }
    // Made only once a server is known. Run, RunHeadless and PrintSummary test this pointer to
    // decide whether the run is online.
    p.network = std::make_unique<engine::NetworkThread>();
    p.credentials = engine::OpenCredentialStore(dataFolder);
    engine::Log::Info(std::string("online: session tokens are kept in the ") + p.credentials->Kind());
    p.runtime->SetService<engine::NetworkThread>(p.network.get());
    p.runtime->SetService<engine::CredentialStore>(p.credentials.get());
    if (!manager) return;
    manager->MockConnection = false;
    // Replaces the whole list, so the configured server is the only entry left, filed under
    // CLOUD_PROD whatever server it is.
    manager->m_connectionConfigList = {{game::ZentoNetworkManager::ConnectionConfigId::CLOUD_PROD, *server}};
    // With a server to play on, the training screen offers the online matches.
    if (auto* training = scene.FindFirstObjectOfType<game::TrainingCanvasController>())
        training->SetRemoteButton(true);
}

void GameApp::StartLog(const std::filesystem::path& dataFolder) {
    // Without the lock, another process could be writing the same log file, so it is opened only
    // when the lock is really held.
    if (_parts->folderLock->GetState() != engine::DataFolderLock::State::Held) return;
    if (!engine::Log::OpenFile(dataFolder / LOG_FILE_NAME))
        engine::Log::Warning("cannot write the log file in " + dataFolder.string() + "; logging to stderr only");
}

// Reports on stderr first, so a headless run or one whose window fails still says why it ended.
// The windowed part uses a bare runtime with only the UI system, without preferences or scene
// data, and so does not touch the busy folder. The result of RunWindow is dropped: the exit code
// stays the same however the notice was closed.
int GameApp::RefuseBusyFolder() {
    const std::string problem = _parts->folderLock->Problem();
    std::fprintf(stderr, "dribblon: %s; close it or pass another --data-dir\n", problem.c_str());
    if (!_options.headless) {
        // The same words in a window that shows nothing else, until the player closes it.
        _parts->runtime = std::make_unique<engine::Runtime>(engine::RuntimeConfig{});
        _parts->runtime->AddSystem<engine::UiSystem>(*_parts->runtime);
        engine::ShowScreenNotice(_parts->runtime->GetScene(),
                                 "Dribblon is already running with this data folder. Close it first, then start again.");
        RunWindow();
    }
    return EXIT_FOLDER_IN_USE;
}

// Picks one of three loops. A plain run leaves the stepping to the driver, an online run is paced
// to real time during matches, and --perf times each step. --perf is decided first, so a timed run
// is not paced even when it is online.
int GameApp::RunHeadless() {
    engine::HeadlessDriver driver(*_parts->runtime);
    // Without --frames the run ends after 600 frames, 10 simulated seconds at 1/60 s each. A given
    // 0 is kept and runs no frame.
    const long long frames = _options.frames >= 0 ? _options.frames : 600;
    if (!_options.perf && !_parts->network) {
        driver.RunUntil([] { return StopRequested(); }, frames);
        return 0;
    }
    if (!_options.perf) {
        // The server's match runs in real time: while one is on, frames keep to 60 a second
        // (faster, the bot would flood the server with shots); the rest runs as fast as it can.
        auto next = std::chrono::steady_clock::now();
        for (long long i = 0; i < frames && !_parts->runtime->QuitRequested() && !StopRequested(); ++i) {
            driver.Step();
            if (!PlaysOnlineNow()) {
                // Keeps the deadline at the present while frames run unpaced. Otherwise the first
                // online frames would find a deadline far in the past and rush to catch up with
                // it.
                next = std::chrono::steady_clock::now();
                continue;
            }
            // The deadline advances by a fixed step instead of being measured from the end of the
            // frame, so a slow frame is made up for: after one of 20 ms the next gets about 13.3
            // ms, and the average stays at 60 a second.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        return 0;
    }
    // Headless frames have no presentation: time each one's simulation instead.
    engine::PerfMeter perf(static_cast<size_t>(std::max(1LL, frames)));
    for (long long i = 0; i < frames && !_parts->runtime->QuitRequested(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        driver.Step();
        perf.AddSample(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), 0,
                       0);
        // Checked after the sample is added, so the frame during which the stop arrived is still
        // counted.
        if (StopRequested()) break;
    }
    PrintPerf(perf, false); // no first frame to wait for
    return 0;
}

// True in the online lobby, its intro and the match itself. State is non-null only when machine
// is, so the comparisons can use machine without a further check.
bool GameApp::PlaysOnlineNow() const {
    const game::StateMachine* machine = game::StateMachine::Instance();
    const game::State* state = machine ? machine->CurrentState() : nullptr;
    return state && (state == machine->RemoteVersusState.get() || state == machine->RemoteMatchIntroState.get() ||
                     state == machine->RemoteMatchState.get());
}

// Writes to stderr, which leaves stdout to the JSON of --summary. Linux gives ru_maxrss in
// kilobytes, so 204800 prints as 200 MB; usage starts zeroed and would print 0 if the call failed.
void GameApp::PrintPerf(const engine::PerfMeter& perf, bool windowed) const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::string firstFrame;
    if (windowed) {
        char total[48];
        // The fixed text takes 24 characters, leaving 23 for the number; snprintf cuts anything
        // longer instead of writing past the buffer.
        std::snprintf(total, sizeof total, "; first frame after %.3f s (", _startup.Total());
        firstFrame = total + _startup.Breakdown() + ")";
    }
    std::fprintf(stderr, "perf: %s%s; peak RSS %ld MB\n", perf.Line().c_str(), firstFrame.c_str(), usage.ru_maxrss / 1024);
}

// Opens the window, adds the renderer to the existing runtime and runs frames until the driver
// stops. The hooks below hold references to locals of this function, so the driver must not step
// once it has returned. A window that cannot be opened gives code 1 with the reason on stderr.
int GameApp::RunWindow() {
    HeapTrim::FixThresholds();
    std::string error;
    auto window = engine::Window::Create(engine::WindowOptions{}, &error);
    if (!window) {
        std::fprintf(stderr, "dribblon: %s\n", error.c_str());
        return 1;
    }
    _startup.Mark("window");
    engine::Runtime& runtime = *_parts->runtime;
    auto& renderer = runtime.AddSystem<engine::Renderer>(runtime);
    engine::WindowDriver driver(runtime, *window, renderer);
    if (_options.fixedStep) driver.SetFixedFrameTime(1.0f / 60.0f);
    // Takes the GL context that is current at this moment, so it has to be made after the window.
    engine::DebugConsoleOverlay console(_parts->console, window->Handle(), SDL_GL_GetCurrentContext());
    driver.SetEventHook([&console](const SDL_Event& event) { return console.HandleEvent(event); });
    engine::WindowDriverOptions options;
    options.maxFrames = _options.frames;
    if (_options.screenshot) options.screenshotPath = *_options.screenshot;
    engine::PerfMeter perf;
    engine::OverlayConnection perfOverlay;
    if (_options.perf) {
        auto* ui = runtime.GetSystem<engine::UiSystem>();
        perfOverlay = perf.ShowOn(renderer, ui ? &ui->GetFont() : nullptr);
    }
    HeapTrim heap;
    // Called once for each rendered frame. The console is drawn before the frame is counted, so
    // its drawing falls inside the measured time.
    driver.SetAfterRenderHook([&] {
        console.Draw();
        if (_options.perf) perf.FrameDrawn(renderer.Stats());
        heap.FrameDone();
    });
    // The first frame on its own: until it is presented, the player sees nothing. Run() counts it.
    if (options.maxFrames != 0) driver.Step();
    _startup.Mark("first frame");
    const int code = driver.Run(options);
    if (_options.perf) PrintPerf(perf, true);
    // The overlay is disconnected before the renderer gives up its GL resources, so it is no
    // longer attached when they go.
    perfOverlay.Reset();
    // The renderer belongs to the runtime and outlives this function, while the window ends with
    // it. Its GL resources must therefore be released here, while the context still exists.
    renderer.ReleaseGl();
    return code;
}

namespace {
// The bought level of each line (0: nothing bought).
nlohmann::json UpgradeLevels() {
    // A missing line reports 0, the same as one with nothing bought.
    auto level = [](const game::UpgraderBase* line) { return line ? line->GetLastBoughtProductIndex() : 0; };
    return {{"stamina", level(game::StaminaUpgrader::Instance)},
            {"accuracy", level(game::AccuracyUpgrader::Instance)},
            {"income", level(game::IncomeUpgrader::Instance)}};
}

// Boosts started in this run, by kind, and the second chances taken.
nlohmann::json BoostCounts() {
    // A missing manager becomes a null booster, which the lambda counts as 0, so both keys are
    // present either way.
    const game::BoostManager* boosts = game::BoostManager::Instance();
    auto times = [](const game::Booster* booster) { return booster ? booster->TimesStarted() : 0; };
    return {{"stamina", times(boosts ? boosts->StaminaBooster() : nullptr)},
            {"accuracy", times(boosts ? boosts->AccuracyBooster() : nullptr)}};
}

int SecondChances() {
    const game::FailCanvasController* fail = game::FailCanvasController::Instance();
    return fail ? fail->SecondChancesTaken() : 0;
}

// The user's team: its id and name.
nlohmann::json TeamSummary() {
    const game::TeamSelectionManager* teams = game::TeamSelectionManager::Instance;
    if (!teams) return {{"id", 0}, {"name", ""}};
    return {{"id", teams->TeamInfo().teamId}, {"name", teams->TeamInfo().name}};
}

// This run's zone challenges: started, and the most zones one of them passed.
nlohmann::json ChallengeSummary(engine::Scene& scene) {
    // The counts live in the challenge's state, reached through the manager's next challenge. If
    // any link is missing, or the state is of another type, the cast or the checks yield null and
    // both numbers are 0.
    auto* challenges = scene.FindFirstObjectOfType<game::ChallengeManager>();
    game::Challenge* next = challenges ? challenges->GetNextChallenge() : nullptr;
    const auto* state = next ? dynamic_cast<const game::KorvanChallengeState*>(next->m_challengeState) : nullptr;
    return {{"played", state ? state->Played() : 0}, {"best_zone", state ? state->BestZone() : 0}};
}

// What the ads showed, by format, and how the rewarded videos ended.
nlohmann::json AdCounts() {
    const game::AdCounts counts = game::AdManager::Counts();
    return {{"banner", {{"shown", counts.bannerShown}}},
            {"interstitial", {{"shown", counts.interstitialShown}}},
            {"rewarded",
             {{"shown", counts.rewardedShown},
              {"finished", counts.rewardedFinished},
              {"skipped", counts.rewardedSkipped},
              {"failed", counts.rewardedFailed},
              {"not_ready", counts.rewardedNotReady}}}};
}

} // namespace

// Prints one line of JSON. A manager that is missing gives 0 or an empty text instead of dropping
// its key, so scripts find the same keys in each run; only "online" and its "last_score" depend on
// the run. It reads live objects and must be called while the runtime still exists.
void GameApp::PrintSummary() const {
    engine::Runtime& runtime = *_parts->runtime;
    auto* machine = game::StateMachine::Instance();
    auto* state = machine ? machine->CurrentState() : nullptr;
    game::GameManager* gameManager = game::GameManager::Instance;
    auto* currency = game::CurrencyManager::Instance();
    auto* zones = game::ShootZoneManager::Instance();
    auto* match = game::MatchManager::Instance();
    auto* league = game::OpponentTeamManager::Instance();
    auto* difficulty = game::DifficultyManager::Instance();
    auto* leaderboard = runtime.GetScene().FindFirstObjectOfType<game::ScrollerController>();
    nlohmann::json summary = {
        {"state", state ? state->Name() : ""},
        {"frames", runtime.GetTime().FrameCount()},
        {"simulated_seconds", runtime.GetTime().UnscaledTime()},
        {"level", gameManager ? gameManager->GetLevelIndex() : 0},
        {"money", currency ? currency->GetMoneyAmount() : 0},
        {"zone_index", zones ? zones->GetCurrentShootZoneIndex() : 0},
        {"zone_loop_index", zones ? zones->GetCurrentZoneLoopIndex() : 0},
        {"baskets", game::TrainingState::GetTotalTrainShootCount()},
        {"matches_won", match ? match->MatchesWon : 0},
        {"matches_lost", match ? match->MatchesLost : 0},
        {"league",
         {{"team_index", league ? league->CurrentTeamIndex() : 0},
          {"opponent_index", league ? league->CurrentOpponentIndex() : 0},
          {"difficulty", difficulty ? static_cast<int>(difficulty->CurrentDifficulty()) : 0}}},
        {"upgrades", UpgradeLevels()},
        {"boosts", BoostCounts()},
        {"second_chances", SecondChances()},
        {"team", TeamSummary()},
        {"leaderboard_rank", leaderboard ? leaderboard->PlayerNextIndex() : 0}, // the saved rank, also mid-climb
        {"challenges", ChallengeSummary(runtime.GetScene())},
        {"ads", AdCounts()},
    };
    // Offline runs have no "online" key at all, which tells them apart from online runs that
    // played nothing.
    if (_parts->network) {
        auto* network = runtime.GetScene().FindFirstObjectOfType<game::ZentoNetworkManager>();
        game::INakamaConnection* connection = network ? network->GetConnection() : nullptr;
        game::SocialStateManager* social = network ? network->GetSocialStateManager() : nullptr;
        // Stands in when there is no social manager, so the fields below can be read without a
        // check for each.
        const game::SocialStateManager::OnlineRecord none;
        const auto& record = social ? social->Record() : none;
        summary["online"] = {{"logged_in", connection && connection->GetUserInfo().has_value()},
                             {"matches_played", record.matchesPlayed},
                             {"won", record.won},
                             {"lost", record.lost},
                             {"abandoned", record.abandoned}};
        // Added only when a tick was recorded, so a reader must allow for the key being absent.
        // The order is home score, then away score.
        if (record.lastTick) summary["online"]["last_score"] = {record.lastTick->homeScore, record.lastTick->awayScore};
    }
    std::printf("%s\n", summary.dump().c_str());
}

} // namespace app
