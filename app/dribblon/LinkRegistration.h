#pragma once
// --register-links: makes this game the desktop's handler of dbn:// links, for the current user
// only (no root): a desktop entry in $XDG_DATA_HOME/applications and the default handler in
// $XDG_CONFIG_HOME/mimeapps.list. Nothing runs it but the flag, so test machines stay untouched.
#include <filesystem>
#include <string>

namespace app {

inline constexpr const char* LINK_DESKTOP_FILE = "dribblon-links.desktop";

struct LinkRegistration {
    std::filesystem::path desktopFile;
    std::filesystem::path mimeAppsList;
};

// Writes both files for `executable` (an absolute path); throws std::runtime_error with a
// message for the user when it cannot.
LinkRegistration RegisterLinks(const std::filesystem::path& executable);

// The desktop entry's Exec line for the executable, quoted as desktop entries require.
std::string DesktopExecLine(const std::filesystem::path& executable);

} // namespace app
