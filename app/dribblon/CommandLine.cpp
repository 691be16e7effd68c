/*
 * Turns the argument list into an Options value in one pass, or throws on the first thing it
 * cannot accept. Values are checked as they are read, while rules about combinations wait until
 * the loop is done, so the order of flags does not matter. A repeated flag overwrites the earlier
 * one. Optional fields stay empty when their flag is absent, which lets the caller tell "not
 * given" from a given default.
 */
#include "CommandLine.h"

#include "engine/platform/InGameAds.h"

#include <charconv>
#include <stdexcept>

namespace app {
namespace {

// Accepts the text only if all of it is one number that fits T. "12x" stops before the end, an
// empty text has no digits, "-1" does not parse as unsigned, and a value too large for T reports
// an error; each ends in the same message.
template <typename T>
T ParseNumber(const std::string& flag, const std::string& text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(flag + " expects a whole number, got '" + text + "'");
    return value;
}

} // namespace

// The text is written by hand, so a flag added to ParseCommandLine needs its line here too.
const char* Usage() {
    return "usage: dribblon [flags]\n"
           "  (no flags)            open the window and play\n"
           "  --headless            no window, silent audio, fixed 1/60 s frames\n"
           "  --fixed-step          with a window: fixed 1/60 s frames, so a seeded run repeats\n"
           "  --frames N            stop after N frames\n"
           "  --data-dir DIR        where preferences, logs and analytics go\n"
           "  --remote-config FILE  remote configuration values (JSON object of key to text)\n"
           "  --autoplay            a bot plays and presses the buttons a player would\n"
           "  --autoplay-private    with --autoplay and --server: the bot creates private matches\n"
           "                        and taps INVITE (the link goes to the log) instead of public ones\n"
           "  --summary             on exit print one JSON object describing the run\n"
           "  --screenshot FILE     with --frames N: write the last frame as PNG\n"
           "  --seed N              seed every random source\n"
           "  --server URL          game server for the online mode\n"
           "  --quality 0|1|2       drawing quality: 0 high (default), 1 medium, 2 low\n"
           "  --perf                frame time and draw calls on screen, one perf: line on exit\n"
           "  --ads SETTINGS        house ads: fill=0..1,delay=S,fail=0..1,video=S,close=S,retry=S,autoclose=0|1\n"
           "  --debug-console       allow the debug console on this machine (back-quote opens it)\n"
           "  --link URL, dbn://... open a shared match link (or friend link) once the game is up\n"
           "  --register-links      make this game open dbn:// links for this user, then exit\n"
           "  --help, -h            print this list and exit\n";
}

// Reading starts at index 0, so args must not contain the program's name; it would be refused as
// an unknown option.
Options ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Moves i past the value so the loop does not read it as a flag. Whatever follows is taken
        // as it is: "--data-dir --perf" names a folder "--perf". The flag reference still points
        // at the flag itself, which keeps the error text right.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(flag + " needs a value");
            return args[++i];
        };
        if (flag == "--headless") o.headless = true;
        else if (flag == "--fixed-step") o.fixedStep = true;
        else if (flag == "--frames") {
            o.frames = ParseNumber<long long>(flag, value());
            // A typed -1 is refused here, so -1 in Options can only mean that no limit was given.
            // Zero is allowed.
            if (o.frames < 0) throw std::invalid_argument("--frames must not be negative");
        } else if (flag == "--data-dir") {
            o.dataDir = value();
            if (o.dataDir->empty()) throw std::invalid_argument("--data-dir needs a folder, not an empty name");
        } else if (flag == "--remote-config") o.remoteConfig = value();
        else if (flag == "--autoplay") o.autoplay = true;
        else if (flag == "--autoplay-private") o.autoplayPrivate = true;
        else if (flag == "--summary") o.summary = true;
        else if (flag == "--screenshot") o.screenshot = value();
        else if (flag == "--seed") o.seed = ParseNumber<uint64_t>(flag, value());
        else if (flag == "--server") o.server = value();
        else if (flag == "--debug-console") o.debugConsole = true;
        else if (flag == "--link") o.link = value();
        else if (flag.rfind("dbn://", 0) == 0) o.link = flag; // how the desktop opens a shared link
        else if (flag == "--quality") {
            o.quality = ParseNumber<int>(flag, value());
            if (*o.quality < 0 || *o.quality > 2) throw std::invalid_argument("--quality must be 0 (high), 1 (medium) or 2 (low)");
        } else if (flag == "--perf") o.perf = true;
        else if (flag == "--ads") {
            o.ads = value();
            // The parsed result is dropped and the text kept, because GameApp parses it again on
            // top of defaults that depend on the run.
            engine::ParseAdSettings(*o.ads); // a bad entry stops here, with the other flags' errors
        }
        else if (flag == "--help" || flag == "-h") o.help = true;
        else if (flag == "--register-links") o.registerLinks = true;
        else throw std::invalid_argument("unknown option '" + flag + "'");
    }
    if (o.autoplayPrivate && !o.autoplay) throw std::invalid_argument("--autoplay-private needs --autoplay");
    // frames is still -1 when --frames was absent; without a limit there is no known last frame to
    // write.
    if (o.screenshot && o.frames < 0) throw std::invalid_argument("--screenshot needs --frames N");
    if (o.fixedStep && o.headless) throw std::invalid_argument("--fixed-step is for window runs; headless frames are fixed already");
    if (o.screenshot && o.headless) throw std::invalid_argument("--screenshot needs a window; drop --headless");
    return o;
}

} // namespace app
