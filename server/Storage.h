#pragma once
// The server's SQLite store: accounts, devices, friendships, notifications, revoked token ids
// and scores. WAL mode with full sync: a write is durable once the call returns. Every call
// runs on the server's one I/O thread. Failures log one line and return a failure value.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

struct sqlite3;

namespace server {

struct UserRecord {
    std::string id;
    std::string username;
    std::string displayName;
    int64_t createTime = 0; // unix seconds
    int64_t updateTime = 0;
    int64_t score = 0;         // points from finished matches
    int64_t fashionPoints = 0; // no game feature awards these yet
};

struct NotificationRecord {
    std::string id;
    std::string userId; // recipient
    std::string subject;
    std::string content; // JSON text
    int32_t code = 0;
    std::string senderId;
    int64_t createTime = 0;
};

enum class StoreResult : int {
    Ok = 0,
    NameTaken = 1,
    NotFound = 2,
    Failed = 3, // SQLite error, already logged
};

class Storage {
  public:
    // Opens (creating if needed) and migrates the database file; nullptr with `error` on failure.
    static std::unique_ptr<Storage> Open(const std::string& path, std::string& error);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    std::optional<UserRecord> FindUser(const std::string& userId);
    std::optional<UserRecord> FindUserByDevice(const std::string& deviceId);
    // Creates the account and links the device in one transaction.
    StoreResult CreateUserWithDevice(const UserRecord& user, const std::string& deviceId);
    std::vector<std::string> DevicesOf(const std::string& userId);
    StoreResult UpdateAccount(const std::string& userId, const std::optional<std::string>& username,
                              const std::optional<std::string>& displayName, int64_t now);

    // Both directions; `created` tells whether the pair is new.
    StoreResult AddFriendship(const std::string& a, const std::string& b, int64_t now, bool& created);
    std::vector<std::string> FriendsOf(const std::string& userId);

    StoreResult AddNotification(const NotificationRecord& n);
    std::vector<NotificationRecord> NotificationsOf(const std::string& userId, int limit);

    StoreResult AddScore(const std::string& userId, int64_t points);
    // Highest scores first; among `userIds` when given.
    std::vector<UserRecord> TopScores(int limit, const std::vector<std::string>* userIds = nullptr);

    StoreResult RevokeToken(const std::string& tokenId, int64_t expires);
    bool IsRevoked(const std::string& tokenId) const { return _revoked.count(tokenId) > 0; }

  private:
    explicit Storage(sqlite3* db) : _db(db) {}
    bool Migrate(std::string& error);
    bool Exec(const char* sql);

    sqlite3* _db = nullptr;
    std::unordered_set<std::string> _revoked; // loaded at open; expired ids are pruned then
};

} // namespace server
