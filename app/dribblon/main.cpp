// dribblon: the game. Opens the window and plays, or runs headless for tests and bots.
#include "CommandLine.h"
#include "GameApp.h"
#include "LinkRegistration.h"
#include "StopSignals.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace {

// Set while the program starts up, before main: the origin of the --perf start-up figures.
const auto kLaunched = app::StartupClock::Clock::now();

int RegisterLinks() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    try {
        const app::LinkRegistration where = app::RegisterLinks(error ? std::filesystem::path() : self);
        std::printf("dbn:// links now open %s\n  %s\n  %s\n", self.c_str(), where.desktopFile.c_str(),
                    where.mimeAppsList.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dribblon: cannot register dbn:// links: %s\n", e.what());
        return 1;
    }
}

} // namespace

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
    if (options.registerLinks) return RegisterLinks();
    // The window has SDL's own handlers (it installs them only where none are set).
    if (options.headless) app::InstallStopSignals();
    return app::GameApp(options, argv[0], kLaunched).Run();
}
