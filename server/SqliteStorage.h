#pragma once
// The embedded store: one SQLite file in WAL mode. A commit writes the log without waiting
// for the disk; SyncCommitted flushes the log file (as full sync would at every commit), so the
// storage thread can run the next batch during the flush.
#include "server/Storage.h"

struct sqlite3;

namespace server {

class SqliteStorage final : public Storage {
  public:
    static std::unique_ptr<SqliteStorage> Open(const std::string& path, std::string& error);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    bool BeginBatch() override;
    bool CommitBatch() override;
    bool SyncCommitted() override;
    bool DefersSync() const override { return _walFd >= 0; }
    bool BatchWrote() const override { return _batchWrote; }
    void Tidy() override;

    std::optional<UserRecord> FindUser(const std::string& userId) override;
    std::optional<UserRecord> FindUserByDevice(const std::string& deviceId) override;
    StoreResult CreateUserWithDevice(const UserRecord& user, const std::string& deviceId) override;
    std::vector<std::string> DevicesOf(const std::string& userId) override;
    StoreResult UpdateAccount(const std::string& userId, const std::optional<std::string>& username,
                              const std::optional<std::string>& displayName, int64_t now) override;
    StoreResult AddFriendship(const std::string& a, const std::string& b, int64_t now, bool& created) override;
    std::vector<std::string> FriendsOf(const std::string& userId) override;
    StoreResult AddNotification(const NotificationRecord& n) override;
    std::vector<NotificationRecord> NotificationsOf(const std::string& userId, int limit) override;
    StoreResult AddScore(const std::string& userId, int64_t points) override;
    std::vector<UserRecord> TopScores(int limit, const std::vector<std::string>* userIds) override;
    StoreResult RevokeToken(const std::string& tokenId, int64_t expires) override;
    std::vector<std::string> LiveRevokedTokens(int64_t now) override;

    struct StatementCache;

  private:
    explicit SqliteStorage(sqlite3* db);
    bool Migrate(std::string& error);
    bool Exec(const char* sql);

    sqlite3* _db = nullptr;
    sqlite3* _checkpointer = nullptr; // used only by the thread that tidies
    int _walFd = -1; // the write-ahead log, flushed by SyncCommitted; -1: every commit syncs
    int64_t _changesBefore = 0; // rows changed by this connection before the open batch
    bool _batchWrote = true;
    std::unique_ptr<StatementCache> _statements;
};

} // namespace server
