#pragma once
// Settings of the game server: defaults, then a JSON file, then the environment, then flags.
// Secrets (server key, token secret, a database password) come from the file or the
// environment only, never from flags (a command line is visible to every user of the
// machine), and are never logged.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct EventSetting {
    std::string name;
    std::string theme;
    int32_t maxPlayers = 2;
    std::vector<int32_t> rewards;
    int64_t durationSeconds = 86400;
};

struct ServerSettings {
    std::string address = "0.0.0.0";
    uint16_t port = 7350; // 0 picks a free port
    std::string dataDir;  // default: the user's data folder
    // Empty: SQLite in dataDir. A postgresql:// URL: that database, shareable by several
    // server processes. A password in it may come from the file or the environment only.
    std::string database;
    size_t ioThreads = 0; // 0: one per CPU the process may use, at most 8
    std::string serverKey = "defaultkey";
    std::string tokenSecret; // from DRIBBLON_TOKEN_SECRET, else generated into <dataDir>/token-secret
    std::string nodeName = "dribblon";
    int64_t sessionSeconds = 3 * 86400;
    int64_t refreshSeconds = 30 * 86400;
    double tickRate = 10;        // match ticks per second
    double matchSeconds = 60;    // length of the Match state
    double startingSeconds = 5;  // length of the MatchStarting state
    double resultSeconds = 30;   // how long MatchResult waits for a replay before the match closes
    double lobbyBotSeconds = 15; // empty second seat of a public match gets a bot after this; 0 = never
    double shotsPerSecond = 4;   // sustained shot rate per player; faster shots are dropped
    int32_t shotBurst = 6;
    double botMinInterval = 1.3; // seconds between a bot's shots
    double botMaxInterval = 2.8;
    size_t maxBodyBytes = 64 * 1024;
    size_t maxMessageBytes = 4096;
    size_t maxOutgoingMessages = 64;
    // A socket silent for half this long is pinged; silent for all of it after a ping, closed.
    double socketIdleSeconds = 30;
    size_t maxMatches = 20000; // live matches; a search or creation beyond it is refused
    // Open connections; a socket beyond it gets 503 (health checks still 200) and is closed.
    // 0: the process's descriptor limit less a reserve for storage and health checks.
    size_t maxConnections = 0;
    int64_t eventEpoch = 0;    // unix seconds at which the first event of the rotation starts
    std::vector<EventSetting> events;
};

using EnvLookup = std::function<std::optional<std::string>(const char*)>;

struct SettingsResult {
    std::optional<ServerSettings> settings; // empty: `error` says why, or `help` was asked
    std::string error;
    bool help = false;
};

// argv[0] is skipped. The environment is read through `env` so tests can supply their own.
SettingsResult LoadSettings(int argc, const char* const* argv, const EnvLookup& env);
EnvLookup ProcessEnvironment();
std::string SettingsUsage();
std::vector<EventSetting> DefaultEvents();

// Fills settings.tokenSecret when the environment did not: reads <dataDir>/token-secret or
// creates it with mode 0600. Creates dataDir if needed. False with `error` on failure.
bool ResolveTokenSecret(ServerSettings& settings, std::string& error);

} // namespace server
