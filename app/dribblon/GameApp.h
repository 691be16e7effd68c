#pragma once
// Wires the runtime, the stores and services and the game scene together, runs the loop
// with the window or headless driver, and prints the run's summary.
#include "CommandLine.h"

#include <memory>
#include <string>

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

    Options _options;
    std::string _executable;
    std::unique_ptr<Parts> _parts;
};

} // namespace app
