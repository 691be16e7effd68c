#pragma once
// Wires the runtime, the stores and services and the game scene together, runs the loop
// with the window or headless driver, and prints the run's summary.
#include "CommandLine.h"

#include <chrono>
#include <memory>
#include <string>

namespace engine {
class PerfMeter;
}

namespace app {

class GameApp {
public:
    GameApp(Options options, std::string executable);
    ~GameApp();
    int Run();

private:
    struct Parts;
    int RunHeadless();
    int RunWindow();
    void PrintSummary() const;
    // One line on stderr: frame-time figures, time to the first frame (< 0: none), peak memory.
    void PrintPerf(const engine::PerfMeter& perf, double firstFrameSeconds) const;

    Options _options;
    std::string _executable;
    std::unique_ptr<Parts> _parts;
    std::chrono::steady_clock::time_point _started = std::chrono::steady_clock::now();
};

} // namespace app
