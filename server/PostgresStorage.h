#pragma once
// The store for more than one server process: a PostgreSQL database through libpq. Every
// query is a prepared statement with parameters; nothing from outside is ever spliced into
// SQL text. Processes hear each other's events (revoked tokens, notifications) through
// LISTEN/NOTIFY, which PostgreSQL delivers only when the publishing batch commits. A batch's
// transaction opens at its first write, so a batch of reads costs no BEGIN and COMMIT. The
// reads and logins a batch announces go out in pipeline mode, many to one round trip and one
// commit of their own. A batch that loses its connection, or one of whose reads fails, fails
// as a whole: a failed read would otherwise look like a missing row.
#include "server/Storage.h"

#include <atomic>
#include <functional>
#include <thread>
#include <unordered_map>

struct pg_conn;
struct pg_result;

namespace server {

class PostgresStorage final : public Storage {
  public:
    // Events published under `origin` are not delivered back to Listen of the same origin.
    static std::unique_ptr<PostgresStorage> Open(const std::string& url, std::string origin, std::string& error);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

    bool BeginBatch() override;
    bool CommitBatch() override;
    bool ReadsAhead() const override { return true; }
    void Prefetch(const std::vector<ReadAhead>& reads) override;

    std::optional<UserRecord> FindUser(const std::string& userId) override;
    std::optional<UserRecord> FindUserByDevice(const std::string& deviceId) override;
    StoreResult CreateUserWithDevice(const UserRecord& user, const std::string& deviceId) override;
    StoreResult UserOfDevice(const std::string& deviceId, const UserRecord* candidate, UserRecord& out) override;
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

    void Publish(const std::string& payload) override;
    void Listen(std::function<void(const std::string&)> onEvent) override;

    class Query;

  private:
    PostgresStorage(pg_conn* connection, std::string url, std::string origin);
    bool Migrate(std::string& error);
    bool Exec(const char* sql);
    // Opens the batch's transaction if it is not open yet; false when that failed.
    bool Begun();
    bool Commit();
    // The name of the prepared statement for `sql`, preparing it on first use.
    const std::string* Prepare(const std::string& sql);
    void ListenLoop();
    // Sends `reads` in one pipeline and keeps their answers for the batch.
    bool PrefetchPart(const ReadAhead* reads, size_t count);
    void KeepLogin(const ReadAhead& login, const pg_result* result);
    void KeepUsers(const std::vector<std::string>& ids, const pg_result* result);
    void KeepDevices(const std::vector<std::string>& deviceIds, const pg_result* result);
    // A login's outcome from its statement's one row.
    StoreResult LoginOutcome(const pg_result* result, const UserRecord& candidate, UserRecord& out);
    // A write of the batch changed this account: its prefetched answers are stale.
    void Forget(const std::string& userId);
    StoreResult Adopt(const std::string& deviceId, const std::string& candidateId, UserRecord& out);
    // Deletes an account made for a device that another login linked meanwhile.
    void Disown(const std::string& userId);

    pg_conn* _db = nullptr;
    std::string _url;
    std::string _origin; // this server process, so it can skip its own events
    bool _inBatch = false;
    bool _broken = false; // the open batch lost its connection or a read failed: it fails
    enum class Transaction : int { None = 0, Open = 1, Failed = 2 };
    Transaction _transaction = Transaction::None; // the open batch's
    std::unordered_map<std::string, std::string> _prepared; // SQL -> statement name
    // The open batch's prefetched answers: accounts by id, and by device (with the id of the
    // candidate a login created or was refused for, empty for a plain read).
    struct DeviceAnswer {
        StoreResult result = StoreResult::NotFound;
        UserRecord user;
        std::string candidateId;
    };
    std::unordered_map<std::string, std::optional<UserRecord>> _aheadUsers;
    std::unordered_map<std::string, DeviceAnswer> _aheadDevices;
    std::function<void(const std::string&)> _onEvent;
    std::atomic<bool> _stopListening{false};
    std::thread _listener;
};

} // namespace server
