// One online match between the whole game (headless, its scene built as the app builds it, a
// scripted finger shooting through the remote match) and a second, bare client, through a game
// server on loopback in this process; both step at 60 frames a second of real time, as the
// headless game does online. Prints the round trip of a shot in each direction, from the
// sender's send to the other client's handler (median, p99), and the whole game's frame cost
// in the remote match.
//   bench_online [match seconds]
#include "bench/support/BenchGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkThread.h"
#include "engine/services/CredentialStore.h"
#include "game/core/EventSystemManager.h"
#include "game/core/OnlineMatchPreferences.h"
#include "game/core/StateMachine.h"
#include "game/flow/GameFlowStates.h"
#include "game/network/NakamaConnection.h"
#include "game/network/RemoteLobbyCanvasController.h"
#include "game/network/SocialStateManager.h"
#include "game/network/ZentoNetworkManager.h"
#include "tests/support/LoopbackGameServer.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

game::NakamaConnectionConfig Config(uint16_t port) {
    game::NakamaConnectionConfig config;
    config.port = port;
    return config;
}

void UseServer(game::ZentoNetworkManager& manager, uint16_t port) {
    manager.MockConnection = false;
    manager.m_connectionConfigList = {{game::ZentoNetworkManager::ConnectionConfigId::CLOUD_PROD, Config(port)}};
}

// The other player: a runtime with only the network manager, made before the game's so that
// the game's runtime is the current one its singletons are found in.
struct BareClient {
    engine::test::TempFolder folder;
    engine::Preferences preferences{folder.Path()};
    engine::FileCredentialStore credentials{folder.Path()};
    engine::Runtime runtime{engine::RuntimeConfig{.seed = 9, .headless = true}};
    engine::HeadlessDriver driver{runtime};
    game::ZentoNetworkManager* manager = nullptr;

    BareClient(engine::NetworkThread& network, uint16_t port) {
        runtime.SetService<engine::Preferences>(&preferences);
        runtime.SetService<engine::NetworkThread>(&network);
        runtime.SetService<engine::CredentialStore>(&credentials);
        manager = runtime.GetScene().CreateGameObject("Network").AddComponent<game::ZentoNetworkManager>();
        UseServer(*manager, port);
        manager->Init();
    }
    game::SocialStateManager& Social() { return *manager->GetSocialStateManager(); }
};

// Send times waiting for their arrival, first in first out (the server keeps a player's order).
struct Flight {
    std::deque<Clock::time_point> sent;
    std::vector<double> millis;
    void Arrived(Clock::time_point now) {
        if (sent.empty()) return;
        millis.push_back(Millis(now - sent.front()));
        sent.pop_front();
    }
};

void Print(const char* what, std::vector<double>& samples) {
    if (samples.empty()) {
        std::printf("%s: no samples\n", what);
        return;
    }
    std::sort(samples.begin(), samples.end());
    std::printf("%s over %zu shots: median %.1f ms, p99 %.1f ms, max %.1f ms\n", what, samples.size(),
                bench::Quantile(samples, 0.5), bench::Quantile(samples, 0.99), samples.back());
}

void PrintFrames(const char* what, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    std::printf("%s without drawing over %zu frames: median %.1f us, p99 %.1f us\n", what, micros.size(),
                bench::Quantile(micros, 0.5), bench::Quantile(micros, 0.99));
}

} // namespace

int main(int argc, char** argv) {
    const double matchSeconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    engine::test::TempFolder serverFolder;
    server::ServerSettings settings = networktest::ServerSettingsIn(serverFolder.Path());
    settings.startingSeconds = 1;
    settings.matchSeconds = matchSeconds;
    networktest::LoopbackGameServer server(std::move(settings));
    engine::NetworkThread network; // outlives both runtimes, whose clients run on it
    BareClient peer(network, server.Port());
    {
        bench::BenchGame game("dribblon-bench-online-game");
        engine::test::TempFolder gameCredentials;
        engine::FileCredentialStore credentials(gameCredentials.Path());
        game.runtime.SetService<engine::NetworkThread>(&network);
        game.runtime.SetService<engine::CredentialStore>(&credentials);
        game::ZentoNetworkManager* manager = game::ZentoNetworkManager::Instance();
        game::StateMachine& machine = *game::StateMachine::Instance();
        UseServer(*manager, server.Port());
        const glm::vec2 court(game.runtime.GetScreen().width * 0.5f, game.runtime.GetScreen().height * 0.45f);

        Flight toGame, toPeer;
        std::vector<double> frameMicros, trainingFrameMicros;
        auto fromGame = game::MakeObserver([&](game::EventArguments&) { toPeer.sent.push_back(Clock::now()); });
        auto intoGame = game::MakeObserver([&](game::EventArguments&) { toGame.Arrived(Clock::now()); });
        game::EventSystemManager::ListenEvent(game::EventId::PlayerShoot, fromGame);
        game::EventSystemManager::ListenEvent(game::EventId::OpponentShoot, intoGame);
        engine::Connection peerTicks;

        long long frame = 0;
        auto next = Clock::now();
        // One frame of each at 60 a second; the game's finger holds 40 frames of every 100.
        auto step = [&] {
            engine::Input& input = game.runtime.GetInput();
            input.BeginFrame();
            const long long phase = frame++ % 100;
            if (phase == 0) input.OnPointerDown(court);
            if (phase == 40) input.OnPointerUp(court);
            const bool playing = machine.CurrentState() == machine.RemoteMatchState.get();
            const bool training = machine.IsCurrentTrainingState();
            const auto start = Clock::now();
            game.runtime.Frame(game.driver.FrameSeconds(), game.driver.FrameSeconds());
            const double micros = Millis(Clock::now() - start) * 1000.0;
            if (playing) frameMicros.push_back(micros);
            if (training) trainingFrameMicros.push_back(micros);
            peer.driver.Step();
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        };
        auto until = [&](auto condition, double seconds) {
            for (long long i = 0; i < static_cast<long long>(seconds * 60) && !condition(); ++i) step();
            return condition();
        };

        if (!until([&] { return machine.IsCurrentTrainingState(); }, 30)) return std::puts("no training"), 1;
        // Ten seconds of training at the same pace: the offline frame to set the online one against.
        until([] { return false; }, 10);
        game::OnlineMatchPreferencesSO::Instance().OnlineMatchType = game::OnlineMatchType::Public;
        machine.SetRemoteVersusState(); // the training screen's online button
        auto* lobby = game::RemoteLobbyCanvasController::Instance();
        if (!until([&] { return lobby->Status() == "Waiting for opponent"; }, 30)) return std::puts("no lobby"), 1;

        bool peerReady = false;
        peer.manager->LoginAsync([&] {
            peer.Social().SearchForMatchAsync([&](game::NetResult<game::StringMap> found) {
                if (!found.value || !found.value->count("matchId")) return;
                peer.Social().JoinMatchAsync({}, found.value->at("matchId"), [&](const std::string& e) { peerReady = e.empty(); });
            });
        });
        if (!until([&] { return peerReady; }, 30)) return std::puts("the peer did not join"), 1;
        peerTicks = peer.Social().GetSocialStateEvents().OnMatchTick.Connect([&](const game::SocialTickMessage& tick) {
            for (size_t i = 0; i < tick.shoots.size(); ++i) toPeer.Arrived(Clock::now());
        });
        if (!until([&] { return machine.CurrentState() == machine.RemoteMatchState.get(); }, 30))
            return std::puts("the match did not start"), 1;
        toPeer.sent.clear(); // shots of the intro's hold went nowhere

        // The peer shoots 2.5 times a second on average, under the server's flood limit, at
        // uneven gaps so that its shots fall at every point of the server's tick.
        const protocol::ShootEventArguments shot{protocol::EventId::ScoreBoardUpdate, protocol::HitType::SUCCESS,
                                                 protocol::HitId{3}};
        std::mt19937 random(7);
        std::uniform_int_distribution<int> gap(12, 36);
        int framesToShot = 0;
        until([&] {
            if (--framesToShot <= 0) {
                framesToShot = gap(random);
                toGame.sent.push_back(Clock::now());
                peer.Social().SendMatchStateAsync(game::ZentoOpCode::C_Shoot, protocol::WriteMessage(shot));
            }
            return peer.Social().GetMatchInfo()->GetMatchState() == game::SocialMatchState::MatchResult;
        }, matchSeconds + 10);

        game::EventSystemManager::RemoveListener(game::EventId::PlayerShoot, fromGame);
        game::EventSystemManager::RemoveListener(game::EventId::OpponentShoot, intoGame);
        std::printf("one %.0f s online match on loopback, server ticking 10 times a second, both clients at 60 fps\n",
                    matchSeconds);
        Print("shot round trip, bare client -> server -> game's opponent replay", toGame.millis);
        Print("shot round trip, game's shot -> server -> bare client's tick handler", toPeer.millis);
        PrintFrames("game frame in the remote match", frameMicros);
        PrintFrames("game frame in training, offline, at the same pace", trainingFrameMicros);
    }
    return 0;
}
