// The leaderboard's costs, headless, in the scene the game builds: setting up the ranking of
// 20,000 rows (five frames of 4,000) and the frames while the shown list scrolls, against the
// same frames with it standing still.
//   bench_leaderboard [rounds]
#include "bench/support/BenchGame.h"
#include "engine/core/Log.h"
#include "engine/ui/RecyclingListView.h"
#include "game/players/LeaderboardCanvasController.h"
#include "game/players/ScrollerController.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    bench::BenchGame game("dribblon-bench-leaderboard");
    engine::Runtime& runtime = game.runtime;
    auto frame = [&] {
        const auto start = Clock::now();
        game.driver.Step();
        return Micros(Clock::now() - start);
    };
    game::ScrollerController& board = *game::ScrollerController::Instance();
    for (int i = 0; i < 60 * 4; ++i) frame(); // the start-up set-up and the first scroll

    // Set-up: from Init to the rows in the list, every frame of it timed.
    std::vector<double> totals, worst;
    for (int r = 0; r < rounds; ++r) {
        double total = 0.0, slowest = 0.0;
        const auto start = Clock::now();
        board.Init();
        total += Micros(Clock::now() - start);
        while (!board.IsReady()) {
            const double f = frame();
            total += f;
            slowest = std::max(slowest, f);
        }
        totals.push_back(total);
        worst.push_back(slowest);
        for (int i = 0; i < 60 * 3; ++i) frame(); // its scroll to the user settles
    }
    std::sort(totals.begin(), totals.end());
    std::sort(worst.begin(), worst.end());
    std::printf("ranking set-up (%d rows, %d rounds): median %.0f us in all, slowest frame median %.0f us, p95 %.0f us\n",
                board.RowCount(), rounds, bench::Quantile(totals, 0.5), bench::Quantile(worst, 0.5),
                bench::Quantile(worst, 0.95));

    // Scrolling: 40 units a frame (a quick fling) and a jump of 3,000 rows each second.
    engine::RecyclingListView& list = *board.vScroller;
    auto timedFrames = [&](int frames, bool scroll) {
        std::vector<double> micros;
        for (int i = 0; i < frames; ++i) {
            float next = list.ScrollPosition() + 40.0f;
            if (i % 60 == 59) next += 3000.0f * game::ScrollerController::ROW_HEIGHT;
            if (next > list.MaxScrollPosition()) next = 0.0f;
            if (scroll) list.SetScrollPosition(next);
            micros.push_back(frame());
        }
        std::sort(micros.begin(), micros.end());
        return micros;
    };
    game::LeaderboardCanvasController::Instance()->Show();
    for (int i = 0; i < 30; ++i) frame();
    const std::vector<double> still = timedFrames(60 * rounds, false);
    const std::vector<double> scrolling = timedFrames(60 * rounds, true);
    std::printf("frames with the leaderboard shown (%d each): scrolling median %.0f us p99 %.0f us, still median %.0f us "
                "p99 %.0f us, scrolling/still median %.2f; %d row views alive\n",
                60 * rounds, bench::Quantile(scrolling, 0.5), bench::Quantile(scrolling, 0.99), bench::Quantile(still, 0.5),
                bench::Quantile(still, 0.99), bench::Quantile(scrolling, 0.5) / bench::Quantile(still, 0.5),
                list.ActiveViewCount() + list.PooledViewCount());
    (void)runtime;
    return 0;
}
