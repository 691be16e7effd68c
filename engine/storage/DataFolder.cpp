/*
 * Works out the folder for the game's own files purely as a path, and neither function creates it
 * or checks that it exists.
 */
#include "engine/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

std::filesystem::path ChooseDataFolder(const std::optional<std::filesystem::path>& fromCommandLine,
                                       const char* xdgDataHome, const char* home) {
    if (fromCommandLine && !fromCommandLine->empty()) return *fromCommandLine;
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / "dribblon";
    // With no home known the result is relative, ./.local/share/dribblon, so it depends on the
    // working directory.
    std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::path(".");
    return base / ".local" / "share" / "dribblon";
}

std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& fromCommandLine) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // A null entry leaves home as it was, which ChooseDataFolder accepts.
        if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
    }
    return ChooseDataFolder(fromCommandLine, std::getenv("XDG_DATA_HOME"), home);
}

} // namespace engine
