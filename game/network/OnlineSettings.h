#pragma once
// Which game server the online mode talks to: `--server URL` on the command line, else the
// "server" of `online.json` in the data folder; the server key from DRIBBLON_SERVER_KEY, else
// that file's "serverKey", else the server's own default. Nothing given: offline.
#include "game/network/NakamaTypes.h"

#include <filesystem>
#include <optional>
#include <string>

namespace game {

inline constexpr const char* ONLINE_SETTINGS_FILE = "online.json";

// "http://host[:port]" (port 7350 when absent); nothing, with the reason, otherwise.
std::optional<NakamaConnectionConfig> ParseServerUrl(const std::string& url, std::string& why);

// Nothing for an offline game. A bad URL or file is reported in `why` (and means offline).
std::optional<NakamaConnectionConfig> LoadOnlineSettings(const std::optional<std::string>& serverFlag,
                                                         const std::filesystem::path& dataFolder, std::string& why);

} // namespace game
