#pragma once
// Wires the runtime, the stores and services and the game scene together, runs the loop
// with the window or headless driver, and prints the run's summary.
#include "CommandLine.h"

#include <filesystem>
#include <memory>
#include <string>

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
    void StartLog(const std::filesystem::path& dataFolder);
    int RefuseBusyFolder();
    int RunHeadless();
    int RunWindow();
    void PrintSummary() const;

    Options _options;
    std::string _executable;
    std::unique_ptr<Parts> _parts;
};

} // namespace app
