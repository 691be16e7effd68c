/*
 * Works out which server to connect to and with what key. LoadOnlineSettings gathers the URL and
 * key from their sources and hands the URL to ParseServerUrl, which turns it into a connection
 * config. An empty result with `why` untouched is a wanted offline game; one with `why` set is a
 * bad file or URL.
 */
#include "game/network/OnlineSettings.h"

#include "engine/net/Url.h"
#include "engine/storage/BoundedFile.h"

#include <cstdlib>

namespace game {

std::optional<NakamaConnectionConfig> ParseServerUrl(const std::string& url, std::string& why) {
    auto target = engine::ParseUrl(url, "http", why);
    if (!target) return std::nullopt;
    if (target->path != "/") {
        why = "a server URL has no path";
        return std::nullopt;
    }
    NakamaConnectionConfig config;
    config.host = target->host;
    const bool portGiven = url.find(':', url.find("://") + 3) != std::string::npos;
    config.port = portGiven ? std::stoi(target->port) : 7350;
    return config;
}

std::optional<NakamaConnectionConfig> LoadOnlineSettings(const std::optional<std::string>& serverFlag,
                                                         const std::filesystem::path& dataFolder, std::string& why) {
    nlohmann::json file = nlohmann::json::object();
    const std::filesystem::path path = dataFolder / ONLINE_SETTINGS_FILE;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        auto text = engine::ReadBoundedFile(path, 64 * 1024, why);
        if (!text) return std::nullopt;
        file = nlohmann::json::parse(*text, nullptr, false);
        // Parsing without exceptions gives a discarded value on bad syntax, which is no object
        // either, so this one test catches both.
        if (!file.is_object()) {
            why = path.string() + " is not a JSON object";
            return std::nullopt;
        }
    }
    std::string url;
    if (serverFlag) url = *serverFlag;
    else if (file.contains("server") && file["server"].is_string()) url = file["server"].get<std::string>();
    if (url.empty()) return std::nullopt;
    auto config = ParseServerUrl(url, why);
    if (!config) {
        why = "server '" + engine::UrlForLog(url) + "': " + why;
        return std::nullopt;
    }
    // A variable that is set but empty counts as not set.
    if (const char* key = std::getenv("DRIBBLON_SERVER_KEY"); key && *key) config->serverKey = key;
    else if (file.contains("serverKey") && file["serverKey"].is_string()) config->serverKey = file["serverKey"].get<std::string>();
    return config;
}

} // namespace game
