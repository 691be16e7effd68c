#pragma once
// Wires the runtime, the stores and services and the game scene together, runs the loop
// with the window or headless driver, and prints the run's summary.
#include "CommandLine.h"
#include "StartupClock.h"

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

    // launched: as early in the process as main can tell, the origin of the start-up figures.
    GameApp(Options options, std::string executable,
            StartupClock::Clock::time_point launched = StartupClock::Clock::now());
    ~GameApp();
    int Run();

private:
    struct Parts;
    // A server from --server or online.json: the network manager logs in there, not offline.
    void ConfigureOnline(const std::filesystem::path& dataFolder);
    bool PlaysOnlineNow() const; // a lobby or a match of the game server is on
    void StartLog(const std::filesystem::path& dataFolder);
    int RefuseBusyFolder();
    int RunHeadless();
    int RunWindow();
    void PrintSummary() const;
    // One line on stderr: frame-time figures, the start-up breakdown of a window run, peak memory.
    void PrintPerf(const engine::PerfMeter& perf, bool windowed) const;

    Options _options;
    std::string _executable;
    std::unique_ptr<Parts> _parts;
    StartupClock _startup;
};

} // namespace app
