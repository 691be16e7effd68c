#pragma once
// Wires the runtime, the stores and services and the game scene together, runs the loop
// with the window or headless driver, and prints the run's summary.
#include "CommandLine.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class PerfMeter;
}

namespace app {

class GameApp {
public:
    // Exit status of a game refused because another one uses its data folder.
    static constexpr int EXIT_FOLDER_IN_USE = 3;
    // In the data folder, beside the preference store; rotated as <name>.1 .. .3.
    static constexpr const char* LOG_FILE_NAME = "dribblon.log";

    GameApp(Options options, std::string executable);
    ~GameApp();
    int Run();

private:
    struct Parts;
    // A server from --server or online.json: the network manager logs in there, not offline.
    void ConfigureOnline(const std::filesystem::path& dataFolder);
    void StartLog(const std::filesystem::path& dataFolder);
    int RefuseBusyFolder();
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
