// dribblon: the game. Opens the window and plays, or runs headless for tests and bots.
#include "CommandLine.h"
#include "GameApp.h"
#include "StopSignals.h"

#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "dribblon: %s (dribblon --help lists the flags)\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    // The window has SDL's own handlers (it installs them only where none are set).
    if (options.headless) app::InstallStopSignals();
    return app::GameApp(options, argv[0]).Run();
}
