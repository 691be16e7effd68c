#include "server/ServerSettings.h"

#include "engine/core/Log.h"
#include "server/Crypto.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace server {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string DefaultDataDir(const EnvLookup& env) {
    if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty())
        return *xdg + "/dribblon-server";
    if (auto home = env("HOME"); home && !home->empty())
        return *home + "/.local/share/dribblon-server";
    return "dribblon-server-data";
}

bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || errno != 0 || *end != '\0' || !(v >= 0) || v > 1e9)
        return false;
    out = v;
    return true;
}

// One settable value, shared by the file, the environment and the flags.
struct Field {
    const char* key;  // in the JSON file
    const char* env;  // environment variable, or nullptr
    const char* flag; // command-line flag, or nullptr (secrets have none)
    std::function<bool(ServerSettings&, const std::string&)> fromText;
    std::function<bool(ServerSettings&, const json&)> fromJson;
};

template <class T>
Field NumberField(const char* key, const char* env, const char* flag, T ServerSettings::*member, double min,
                  double max) {
    auto set = [member, min, max](ServerSettings& s, double v) {
        if (v < min || v > max)
            return false;
        s.*member = T(v);
        return true;
    };
    return Field{
        key, env, flag,
        [set](ServerSettings& s, const std::string& text) {
            double v = 0;
            return ParseNumber(text, v) && set(s, v);
        },
        [set](ServerSettings& s, const json& j) { return j.is_number() && set(s, j.get<double>()); }};
}

Field TextField(const char* key, const char* env, const char* flag, std::string ServerSettings::*member) {
    return Field{key, env, flag,
                 [member](ServerSettings& s, const std::string& text) {
                     s.*member = text;
                     return true;
                 },
                 [member](ServerSettings& s, const json& j) {
                     if (!j.is_string())
                         return false;
                     s.*member = j.get<std::string>();
                     return true;
                 }};
}

bool EventsFromJson(ServerSettings& s, const json& j) {
    if (!j.is_array() || j.empty())
        return false;
    std::vector<EventSetting> events;
    for (const auto& e : j) {
        if (!e.is_object())
            return false;
        EventSetting event;
        try {
            event.name = e.at("name").get<std::string>();
            event.theme = e.value("theme", std::string());
            event.maxPlayers = e.value("max_players", 2);
            event.rewards = e.value("rewards", std::vector<int32_t>{});
            event.durationSeconds = e.value("duration_seconds", int64_t(86400));
        } catch (const json::exception&) {
            return false;
        }
        if (event.durationSeconds <= 0 || event.maxPlayers <= 0)
            return false;
        events.push_back(std::move(event));
    }
    s.events = std::move(events);
    return true;
}

const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        TextField("address", "DRIBBLON_ADDRESS", "--address", &ServerSettings::address),
        NumberField("port", "DRIBBLON_PORT", "--port", &ServerSettings::port, 0, 65535),
        TextField("data_dir", "DRIBBLON_DATA_DIR", "--data-dir", &ServerSettings::dataDir),
        TextField("database", "DRIBBLON_DATABASE", "--database", &ServerSettings::database),
        NumberField("io_threads", "DRIBBLON_IO_THREADS", "--io-threads", &ServerSettings::ioThreads, 0, 256),
        TextField("server_key", "DRIBBLON_SERVER_KEY", nullptr, &ServerSettings::serverKey),
        TextField("node_name", "DRIBBLON_NODE_NAME", "--node-name", &ServerSettings::nodeName),
        NumberField("session_seconds", "DRIBBLON_SESSION_SECONDS", "--session-seconds",
                    &ServerSettings::sessionSeconds, 1, 1e9),
        NumberField("refresh_seconds", "DRIBBLON_REFRESH_SECONDS", "--refresh-seconds",
                    &ServerSettings::refreshSeconds, 1, 1e9),
        NumberField("tick_rate", "DRIBBLON_TICK_RATE", "--tick-rate", &ServerSettings::tickRate, 0.5, 120),
        NumberField("match_seconds", "DRIBBLON_MATCH_SECONDS", "--match-seconds",
                    &ServerSettings::matchSeconds, 0.1, 86400),
        NumberField("starting_seconds", "DRIBBLON_STARTING_SECONDS", "--starting-seconds",
                    &ServerSettings::startingSeconds, 0, 3600),
        NumberField("result_seconds", "DRIBBLON_RESULT_SECONDS", "--result-seconds",
                    &ServerSettings::resultSeconds, 0.1, 86400),
        NumberField("lobby_bot_seconds", "DRIBBLON_LOBBY_BOT_SECONDS", "--lobby-bot-seconds",
                    &ServerSettings::lobbyBotSeconds, 0, 86400),
        NumberField("shots_per_second", "DRIBBLON_SHOTS_PER_SECOND", "--shots-per-second",
                    &ServerSettings::shotsPerSecond, 0.1, 1000),
        NumberField("shot_burst", nullptr, nullptr, &ServerSettings::shotBurst, 1, 10000),
        NumberField("bot_min_interval", nullptr, nullptr, &ServerSettings::botMinInterval, 0.05, 3600),
        NumberField("bot_max_interval", nullptr, nullptr, &ServerSettings::botMaxInterval, 0.05, 3600),
        NumberField("max_body_bytes", nullptr, nullptr, &ServerSettings::maxBodyBytes, 1024,
                    64 * 1024 * 1024),
        NumberField("max_outgoing_messages", nullptr, nullptr, &ServerSettings::maxOutgoingMessages, 1,
                    100000),
        NumberField("socket_idle_seconds", nullptr, nullptr, &ServerSettings::socketIdleSeconds, 1, 86400),
        NumberField("max_matches", nullptr, nullptr, &ServerSettings::maxMatches, 1, 1e7),
        NumberField("max_connections", "DRIBBLON_MAX_CONNECTIONS", "--max-connections",
                    &ServerSettings::maxConnections, 0, 1e8),
        NumberField("event_epoch", nullptr, nullptr, &ServerSettings::eventEpoch, 0, 1e12),
        Field{"events", nullptr, nullptr, nullptr, EventsFromJson},
    };
    return fields;
}

// postgresql://user:secret@host/db or ...?password=secret
bool UrlHasPassword(const std::string& url) {
    size_t scheme = url.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t at = url.find('@', start);
    size_t slash = url.find('/', start);
    bool inUser = at != std::string::npos && (slash == std::string::npos || at < slash) &&
                  url.substr(start, at - start).find(':') != std::string::npos;
    return inUser || url.find("password=") != std::string::npos;
}

bool ApplyFile(ServerSettings& s, const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read config file " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    json j = json::parse(text.str(), nullptr, false);
    if (!j.is_object()) {
        error = "config file " + path + " is not a JSON object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Field* field = nullptr;
        for (const auto& f : Fields()) {
            if (it.key() == f.key)
                field = &f;
        }
        if (!field) {
            engine::Log::Warning("config: unknown setting \"" + it.key() + "\" ignored");
            continue;
        }
        if (!field->fromJson(s, it.value())) {
            error = "config: setting \"" + it.key() + "\" has a wrong type or value";
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<EventSetting> DefaultEvents() {
    return {
        {"Street Showdown", "street", 2, {100, 250, 500}, 3 * 86400},
        {"Night League", "night", 2, {150, 300, 600}, 2 * 86400},
        {"Beach Cup", "beach", 2, {120, 240, 480}, 2 * 86400},
    };
}

EnvLookup ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v)
            return std::nullopt;
        return std::string(v);
    };
}

std::string SettingsUsage() {
    return "usage: dribblon-server [--config FILE] [--port N] [--address IP] [--data-dir DIR]\n"
           "       [--tick-rate HZ] [--match-seconds S] [--starting-seconds S] [--result-seconds S]\n"
           "       [--lobby-bot-seconds S] [--session-seconds S] [--refresh-seconds S]\n"
           "       [--shots-per-second N] [--node-name NAME] [--max-connections N]\n"
           "       [--io-threads N] [--database postgresql://USER@HOST:PORT/DB]\n"
           "The server key and token secret come from the config file (server_key) or the\n"
           "environment (DRIBBLON_SERVER_KEY, DRIBBLON_TOKEN_SECRET).\n";
}

SettingsResult LoadSettings(int argc, const char* const* argv, const EnvLookup& env) {
    SettingsResult result;
    ServerSettings s;
    s.events = DefaultEvents();

    std::vector<std::pair<std::string, std::string>> flags;
    std::optional<std::string> configPath = env("DRIBBLON_CONFIG");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            return result;
        }
        std::string value;
        if (auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            result.error = "missing value for " + arg;
            return result;
        }
        if (arg == "--config") {
            configPath = value;
        } else {
            flags.emplace_back(arg, value);
        }
    }

    if (configPath && !ApplyFile(s, *configPath, result.error))
        return result;
    for (const auto& f : Fields()) {
        if (!f.env)
            continue;
        auto v = env(f.env);
        if (!v)
            continue;
        if (!f.fromText(s, *v)) {
            result.error = std::string("environment: ") + f.env + " has a wrong value";
            return result;
        }
    }
    for (const auto& [flag, value] : flags) {
        const Field* field = nullptr;
        for (const auto& f : Fields()) {
            if (f.flag && flag == f.flag)
                field = &f;
        }
        if (!field) {
            result.error = "unknown option " + flag;
            return result;
        }
        if (flag == "--database" && UrlHasPassword(value)) {
            result.error = "--database must not carry a password (every user can read a command line): "
                           "put it in DRIBBLON_DATABASE, the config file or PGPASSWORD";
            return result;
        }
        if (!field->fromText(s, value)) {
            result.error = "wrong value for " + flag + ": " + value;
            return result;
        }
    }
    if (auto secret = env("DRIBBLON_TOKEN_SECRET"); secret && !secret->empty())
        s.tokenSecret = *secret;
    if (s.dataDir.empty())
        s.dataDir = DefaultDataDir(env);
    if (s.botMaxInterval < s.botMinInterval)
        s.botMaxInterval = s.botMinInterval;
    if (s.serverKey.empty()) {
        result.error = "the server key must not be empty";
        return result;
    }
    result.settings = std::move(s);
    return result;
}

bool ResolveTokenSecret(ServerSettings& settings, std::string& error) {
    std::error_code ec;
    bool fresh = !fs::exists(settings.dataDir, ec);
    fs::create_directories(settings.dataDir, ec);
    // A new data folder holds accounts and the secret: only the server's user may enter it.
    if (!ec && fresh)
        fs::permissions(settings.dataDir, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) {
        error = "cannot create data folder " + settings.dataDir + ": " + ec.message();
        return false;
    }
    if (!settings.tokenSecret.empty())
        return true;

    const std::string path = settings.dataDir + "/token-secret";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        std::string secret = ToHex(RandomBytes(32));
        bool ok = ::write(fd, secret.data(), secret.size()) == ssize_t(secret.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok) {
            ::unlink(path.c_str());
            error = "cannot write " + path;
            return false;
        }
        engine::Log::Info("generated a new token secret in " + path);
        settings.tokenSecret = secret;
        return true;
    }
    if (errno != EEXIST) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        engine::Log::Warning(path + " was readable by others; restricting it to the server's user");
        ::chmod(path.c_str(), 0600);
    }
    std::ifstream in(path);
    std::string secret;
    std::getline(in, secret);
    if (secret.size() < 32) {
        error = path + " holds no usable secret (32 characters or more)";
        return false;
    }
    settings.tokenSecret = secret;
    return true;
}

} // namespace server
