// Matches against the league, headless, as the game builds its scene: a scripted finger
// starts training, enters each match and shoots through it (hold 40 frames, wait 60) while the
// AI opponent plays. Prints the wall time per whole match with the simulated seconds per wall
// second, and the median and 99th percentile of the match frames without drawing (both
// players shooting, their balls in flight).
//   bench_match [matches]
#include "bench/support/BenchGame.h"
#include "engine/core/Log.h"
#include "game/core/MatchManager.h"
#include "game/core/StateMachine.h"
#include "engine/ui/Button.h"
#include "game/economy/HalftimeCanvasController.h"
#include "game/flow/GameFlowStates.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::atoi(argv[1]) : 5;
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    {
        bench::BenchGame game("dribblon-bench-match");
        engine::Runtime& runtime = game.runtime;
        engine::HeadlessDriver& driver = game.driver;
        game::StateMachine& machine = *game::StateMachine::Instance();
        const glm::vec2 court(runtime.GetScreen().width * 0.5f, runtime.GetScreen().height * 0.45f);

        long long frame = 0;
        std::vector<double> matchFrameMicros;
        // One frame; the finger holds for 40 frames of every 100 and the match frames are timed.
        auto step = [&] {
            engine::Input& input = runtime.GetInput();
            input.BeginFrame();
            const long long phase = frame++ % 100;
            if (phase == 0) input.OnPointerDown(court);
            if (phase == 40) input.OnPointerUp(court);
            const bool inMatch = machine.IsCurrentMatchState();
            const auto start = Clock::now();
            runtime.Frame(driver.FrameSeconds(), driver.FrameSeconds());
            if (inMatch) matchFrameMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            // Halftime waits for its offer to be taken or skipped; the bench skips it.
            if (auto* halftime = game::HalftimeCanvasController::Instance();
                halftime && halftime->IsShown() && halftime->GetCanvasGroup()->Alpha() > 0.99f &&
                halftime->SkipButton->IsInteractable())
                halftime->SkipButton->Click();
        };
        auto until = [&](auto condition) {
            for (int i = 0; i < 60 * 600 && !condition(); ++i) step();
        };

        until([&] { return machine.IsCurrentTrainingState(); });
        double wall = 0.0, simulated = 0.0;
        for (int m = 0; m < matches; ++m) {
            const auto start = Clock::now();
            const double simulatedStart = runtime.GetTime().UnscaledTime();
            machine.SetMatchIntroState(); // the versus screen's play button
            until([&] { return machine.CurrentState() == machine.MatchFinishState.get(); });
            wall += Seconds(Clock::now() - start);
            simulated += runtime.GetTime().UnscaledTime() - simulatedStart;
            machine.SetTrainIntroState();
            until([&] { return machine.IsCurrentTrainingState(); });
        }
        std::sort(matchFrameMicros.begin(), matchFrameMicros.end());
        const auto at = [&](double q) { return bench::Quantile(matchFrameMicros, q); };
        const auto* clock = game::MatchManager::Instance();
        std::printf("whole match headless (%.0f s matches, %d matches): %.3f s wall per match, %.0f simulated s per wall s\n",
                    clock ? clock->m_levelLength : 0.0f, matches, wall / matches, simulated / wall);
        std::printf("match frame without drawing over %zu frames: median %.1f us, p99 %.1f us, max %.1f us\n",
                    matchFrameMicros.size(), at(0.5), at(0.99), matchFrameMicros.back());
    }
    return 0;
}
