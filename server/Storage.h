#pragma once
// The server's store: accounts, devices, friendships, notifications, revoked token ids and
// scores, behind one interface with two backends: SQLite (the embedded default, one file)
// and PostgreSQL (shared by several server processes). Both apply the same numbered
// migrations. A backend is used by one thread at a time (StorageService's storage thread);
// failures log one line and return a failure value.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    Failed = 3, // database error, already logged
};

// A read a job will make, announced when it is queued, so that a database server answers
// those of a whole batch in one round trip. A device's read may carry the account to create
// when the device is new (a login).
struct ReadAhead {
    enum class Kind : int { User = 0, UserOfDevice = 1 };
    Kind kind = Kind::User;
    std::string key; // a user id or a device id
    std::optional<UserRecord> candidate;
};

class Storage {
  public:
    virtual ~Storage() = default;

    // Group commit: many operations between BeginBatch and CommitBatch share one durable
    // write. Each operation stays atomic on its own (a failed one leaves the batch as it was);
    // nothing of the batch is durable until CommitBatch and then SyncCommitted return true.
    virtual bool BeginBatch() = 0;
    virtual bool CommitBatch() = 0; // false: the whole batch was rolled back
    // Flushes what the commits so far wrote. Safe to call from another thread while the next
    // batch runs, so one flush can cover several batches; a store that flushes inside
    // CommitBatch has nothing left to do.
    virtual bool SyncCommitted() { return true; }
    virtual bool DefersSync() const { return false; }
    // The last committed batch changed rows (a batch of reads leaves nothing to flush).
    virtual bool BatchWrote() const { return true; }
    // Work nobody waits for, on a thread of its own after a flush, while the next batches run
    // and flush (SQLite copies its log into the database file).
    virtual void Tidy() {}
    // Announces the reads the batch's jobs will make, at the batch's start; the operations
    // below answer from them while no write of the batch has touched their rows. Announced
    // logins may commit here, ahead of the batch: a batch that fails later keeps them, and a
    // login answered as failed finds its account when tried again. A store that gains
    // nothing by it (one in the same process) is never asked.
    virtual bool ReadsAhead() const { return false; }
    virtual void Prefetch(const std::vector<ReadAhead>& reads) { (void)reads; }

    virtual std::optional<UserRecord> FindUser(const std::string& userId) = 0;
    virtual std::optional<UserRecord> FindUserByDevice(const std::string& deviceId) = 0;
    // Creates the account and links the device in one step.
    virtual StoreResult CreateUserWithDevice(const UserRecord& user, const std::string& deviceId) = 0;
    // A login: the account of `deviceId`, or `candidate` created for it when the device is new
    // (then `out` is the candidate; NotFound without one). NameTaken: the candidate's name is
    // in use.
    virtual StoreResult UserOfDevice(const std::string& deviceId, const UserRecord* candidate, UserRecord& out);
    virtual std::vector<std::string> DevicesOf(const std::string& userId) = 0;
    virtual StoreResult UpdateAccount(const std::string& userId, const std::optional<std::string>& username,
                                      const std::optional<std::string>& displayName, int64_t now) = 0;

    // Both directions; `created` tells whether the pair is new.
    virtual StoreResult AddFriendship(const std::string& a, const std::string& b, int64_t now,
                                      bool& created) = 0;
    virtual std::vector<std::string> FriendsOf(const std::string& userId) = 0;

    virtual StoreResult AddNotification(const NotificationRecord& n) = 0;
    // Oldest first, in the order they were added.
    virtual std::vector<NotificationRecord> NotificationsOf(const std::string& userId, int limit) = 0;

    virtual StoreResult AddScore(const std::string& userId, int64_t points) = 0;
    // Highest scores first; among `userIds` when given.
    virtual std::vector<UserRecord> TopScores(int limit, const std::vector<std::string>* userIds = nullptr) = 0;

    virtual StoreResult RevokeToken(const std::string& tokenId, int64_t expires) = 0;
    // Drops revocations that expired by `now` and returns the rest.
    virtual std::vector<std::string> LiveRevokedTokens(int64_t now) = 0;

    // Other server processes on the same database hear `payload` once the batch commits
    // (a no-op for a backend only one process uses).
    virtual void Publish(const std::string& payload) { (void)payload; }
    // Calls `onEvent` (on a thread of the backend's own) with what other processes publish.
    virtual void Listen(std::function<void(const std::string&)> onEvent) { (void)onEvent; }
};

// What one process tells the others sharing its database.
struct StoreEvent {
    std::string revokedToken; // a token id that logged out
    std::optional<NotificationRecord> notification;
};
std::string EventPayload(const StoreEvent& event);
std::optional<StoreEvent> ParseEvent(const std::string& payload);

// Opens (creating if needed) and migrates the store: `database` is a postgresql:// URL, or
// empty for the SQLite file in `dataDir`. nullptr with `error` on failure. Connections that
// share an `origin` (one server process) do not hear each other's events.
std::unique_ptr<Storage> OpenStorage(const std::string& database, const std::string& dataDir, std::string& error,
                                     const std::string& origin = "");
// Connections for StorageService's threads: one for SQLite (a single writer), several for a
// database server. Empty with `error` on failure.
std::vector<std::unique_ptr<Storage>> OpenStorageConnections(const std::string& database, const std::string& dataDir,
                                                             std::string& error);

} // namespace server
