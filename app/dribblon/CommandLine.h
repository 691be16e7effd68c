#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool fixedStep = false; // a window run with fixed 1/60 s frames, repeatable like headless
    long long frames = -1; // -1: until the window closes
    std::optional<std::string> dataDir;
    std::optional<std::string> remoteConfig;
    bool autoplay = false;
    bool autoplayPrivate = false; // the bot's online matches are private ones it shares
    bool summary = false;
    std::optional<std::string> screenshot;
    std::optional<uint64_t> seed;
    std::optional<std::string> server;
    bool debugConsole = false;
    std::optional<std::string> link; // a dbn:// link the game was opened with
    std::optional<int> quality; // 0 high, 1 medium, 2 low
    bool perf = false;          // frame-time figures on screen and on exit
    std::optional<std::string> ads; // the house ads' settings, "fill=0.8,delay=1"
    bool help = false;
    bool registerLinks = false; // make this game the user's dbn:// handler, then exit
};

// Throws std::invalid_argument with a message meant for the user.
Options ParseCommandLine(const std::vector<std::string>& args);
// Every flag with one line of meaning (--help).
const char* Usage();

} // namespace app
