/*
 * Holds the parts of the store that do not depend on a backend: the default login, the choice of
 * backend from the database setting, and the JSON form of the events that processes sharing a
 * database exchange. OpenStorageConnections calls OpenStorage repeatedly with one origin, so that
 * the connections count as one process. EventPayload and ParseEvent are a pair and must agree on
 * the key names.
 */
#include "server/Storage.h"

#include "server/Crypto.h"
#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

#include <nlohmann/json.hpp>

namespace server {

using nlohmann::json;

// `out` is written only when the result is Ok. The lookup and the creation are separate calls, so
// the two form one unit only inside a batch.
StoreResult Storage::UserOfDevice(const std::string& deviceId, const UserRecord* candidate, UserRecord& out) {
    if (auto user = FindUserByDevice(deviceId)) {
        out = std::move(*user);
        return StoreResult::Ok;
    }
    if (!candidate)
        return StoreResult::NotFound;
    StoreResult result = CreateUserWithDevice(*candidate, deviceId);
    if (result == StoreResult::Ok)
        out = *candidate;
    return result;
}

std::unique_ptr<Storage> OpenStorage(const std::string& database, const std::string& dataDir, std::string& error,
                                     const std::string& origin) {
    if (database.empty())
        return SqliteStorage::Open(dataDir + "/dribblon.db", error);
    // rfind with position 0 tests for a prefix without searching the rest of the string.
    if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0)
        return PostgresStorage::Open(database, origin.empty() ? NewUuid() : origin, error);
    error = "unsupported database (expected a postgresql:// URL, or none for SQLite)";
    return nullptr;
}

std::vector<std::unique_ptr<Storage>> OpenStorageConnections(const std::string& database, const std::string& dataDir,
                                                             std::string& error) {
    // A batch's reads and logins share one round trip, so a few connections keep the database
    // busy: their batches overlap each other's commits (PostgreSQL merges their flushes), and
    // fewer threads take bigger batches with fewer wake-ups. On 2 server cores 4 beat 2, 8 and
    // 16.
    constexpr size_t DATABASE_CONNECTIONS = 4;
    std::vector<std::unique_ptr<Storage>> connections;
    size_t count = database.empty() ? 1 : DATABASE_CONNECTIONS;
    std::string origin = NewUuid(); // this process
    while (connections.size() < count) {
        auto store = OpenStorage(database, dataDir, error, origin);
        // Returning an empty list closes the connections already opened; `error` keeps the reason
        // from the failed one.
        if (!store)
            return {};
        connections.push_back(std::move(store));
    }
    return connections;
}

std::string EventPayload(const StoreEvent& event) {
    // Starts as an object so that an event with nothing set gives "{}", which ParseEvent accepts,
    // and not "null".
    json j = json::object();
    if (!event.revokedToken.empty())
        j["revoked"] = event.revokedToken;
    if (const auto& n = event.notification) {
        j["notification"] = {{"id", n->id},         {"user_id", n->userId},     {"subject", n->subject},
                             {"content", n->content}, {"code", n->code},         {"sender_id", n->senderId},
                             {"create_time", n->createTime}};
    }
    return j.dump();
}

std::optional<StoreEvent> ParseEvent(const std::string& payload) {
    // With exceptions turned off, malformed text yields a discarded value, which the object check
    // rejects together with arrays and plain values.
    json j = json::parse(payload, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    StoreEvent event;
    try {
        // A missing key gives an empty string, meaning no token was revoked; a value of another
        // type throws.
        event.revokedToken = j.value("revoked", "");
        if (auto it = j.find("notification"); it != j.end()) {
            const json& n = *it;
            event.notification = NotificationRecord{
                n.at("id").get<std::string>(),      n.at("user_id").get<std::string>(),
                n.at("subject").get<std::string>(), n.at("content").get<std::string>(),
                n.at("code").get<int32_t>(),         n.at("sender_id").get<std::string>(),
                n.at("create_time").get<int64_t>()};
        }
    } catch (const json::exception&) {
        // One missing or mistyped notification field rejects the whole event, including a token id
        // already read.
        return std::nullopt;
    }
    return event;
}

} // namespace server
