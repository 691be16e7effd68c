#pragma once
// Where the game keeps what it writes (preferences, logs, analytics): the folder given
// with --data-dir, else $XDG_DATA_HOME/dribblon, else ~/.local/share/dribblon.
#include <filesystem>
#include <optional>

namespace engine {

// The rule itself, without touching the environment or the disk. A relative or empty
// XDG_DATA_HOME is ignored, as the XDG base-directory rules say.
std::filesystem::path ChooseDataFolder(const std::optional<std::filesystem::path>& fromCommandLine,
                                       const char* xdgDataHome, const char* home);

// ChooseDataFolder with this process's environment (the password database when HOME is unset).
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& fromCommandLine = std::nullopt);

} // namespace engine
