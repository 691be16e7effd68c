/*
 * Runs the store's operations as SQL on one SQLite connection. Open configures the connection,
 * applies the migrations and, if the log file and a second connection can be opened, leaves
 * flushing to SyncCommitted and log copying to Tidy. Operations borrow prepared statements through
 * Statement, which hands them back to a shared cache when it goes out of scope. Those that need
 * several writes to stand or fall together wrap them in an Atomic savepoint, which nests in the
 * transaction of BeginBatch or stands alone. Failures come back as a StoreResult, an empty
 * optional or false.
 */
#include "server/SqliteStorage.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

namespace server {

// Prepared statements not in use, by their SQL.
struct SqliteStorage::StatementCache {
    // A handle is either in this map or held by a live Statement, never both. The map has no size
    // limit, but it gains one entry per distinct SQL text, and values are bound rather than
    // written into the text.
    std::unordered_map<std::string, sqlite3_stmt*> free;
    ~StatementCache() {
        for (auto& [sql, stmt] : free)
            sqlite3_finalize(stmt);
    }
};
using StatementCache = SqliteStorage::StatementCache;

namespace {

// Schema versions, applied in order; PRAGMA user_version records how many ran.
const char* const MIGRATIONS[] = {
    R"(CREATE TABLE users (
         id TEXT PRIMARY KEY,
         username TEXT NOT NULL UNIQUE COLLATE NOCASE,
         display_name TEXT NOT NULL DEFAULT '',
         create_time INTEGER NOT NULL,
         update_time INTEGER NOT NULL,
         score INTEGER NOT NULL DEFAULT 0,
         fashion_points INTEGER NOT NULL DEFAULT 0);
       CREATE TABLE devices (
         id TEXT PRIMARY KEY,
         user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE);
       CREATE INDEX devices_by_user ON devices(user_id);
       CREATE TABLE friends (
         user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
         friend_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
         create_time INTEGER NOT NULL,
         PRIMARY KEY (user_id, friend_id));
       CREATE TABLE notifications (
         id TEXT PRIMARY KEY,
         user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
         subject TEXT NOT NULL,
         content TEXT NOT NULL,
         code INTEGER NOT NULL,
         sender_id TEXT NOT NULL,
         create_time INTEGER NOT NULL);
       CREATE INDEX notifications_by_user ON notifications(user_id, create_time);
       CREATE TABLE revoked_tokens (
         token_id TEXT PRIMARY KEY,
         expires INTEGER NOT NULL);
       CREATE INDEX users_by_score ON users(score DESC);)",
};

// A prepared statement borrowed from the connection's cache (sqlite3_prepare costs more than
// most of these queries); binds run left to right, and it is reset when it goes.
class Statement {
  public:
    // Takes the handle out of the cache, so a second Statement with the same SQL, alive at the
    // same time, prepares its own instead of disturbing this one's cursor. If preparing fails,
    // _stmt stays null: Bind then does nothing and Step returns SQLITE_ERROR, so callers need only
    // check Step.
    Statement(sqlite3* db, StatementCache& cache, const std::string& sql) : _db(db), _cache(cache) {
        auto it = cache.free.find(sql);
        if (it != cache.free.end()) {
            _stmt = it->second;
            cache.free.erase(it);
        } else if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &_stmt, nullptr) !=
                   SQLITE_OK) {
            engine::Log::Error(std::string("storage: cannot prepare statement: ") + sqlite3_errmsg(db));
            _stmt = nullptr;
        }
        _sql = sql;
    }
    ~Statement() {
        if (!_stmt)
            return;
        // A statement left on a row is still running. Without the reset it would keep its read
        // open, and SQLite would refuse the next borrower's binds.
        sqlite3_reset(_stmt);
        // Bindings survive a reset; clearing them frees the copied text and keeps the next
        // borrower from inheriting a value.
        sqlite3_clear_bindings(_stmt);
        if (!_cache.free.emplace(std::move(_sql), _stmt).second)
            sqlite3_finalize(_stmt); // the same query was open twice; keep one
    }
    // A copy would hand the same handle back to the cache twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return _stmt != nullptr; }
    // SQLite numbers parameters from 1, hence the increment before use. SQLITE_TRANSIENT makes it
    // copy the text, so the argument may be gone by the time Step runs.
    Statement& Bind(const std::string& text) {
        if (_stmt)
            sqlite3_bind_text(_stmt, ++_index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int64_t value) {
        if (_stmt)
            sqlite3_bind_int64(_stmt, ++_index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code (logged).
    int Step() {
        if (!_stmt)
            return SQLITE_ERROR;
        int rc = sqlite3_step(_stmt);
        // A broken constraint, such as a second notification with the same id, is returned without
        // a log line; it comes from the data, not from the database failing.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_CONSTRAINT) {
            engine::Log::Error(std::string("storage: ") + sqlite3_errmsg(_db));
        }
        return rc;
    }
    std::string Text(int column) const {
        // The text is fetched before its length because SQLite may convert the value first, and
        // the length must be that of the converted form. Using the length keeps embedded zero
        // bytes. NULL reads as an empty string.
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
        return p ? std::string(p, size_t(sqlite3_column_bytes(_stmt, column))) : std::string();
    }
    int64_t Int(int column) const { return sqlite3_column_int64(_stmt, column); }

  private:
    sqlite3* _db;
    StatementCache& _cache;
    std::string _sql;
    sqlite3_stmt* _stmt = nullptr;
    // Parameters bound so far. It never goes back to 0, so one Statement serves one set of values;
    // a loop that binds new ones builds a new Statement on each pass.
    int _index = 0;
};

// ReadUser picks these columns by position, and FindUserByDevice spells out the same order with a
// table prefix. A change of order or number has to be made in all three.
constexpr const char* USER_COLUMNS =
    "id, username, display_name, create_time, update_time, score, fashion_points";

UserRecord ReadUser(const Statement& s) {
    return UserRecord{s.Text(0), s.Text(1), s.Text(2), s.Int(3), s.Int(4), s.Int(5), s.Int(6)};
}

// One operation, atomic inside a batch or on its own: a savepoint rolled back unless released.
// Its three statements come from the cache too: every login runs them.
class Atomic {
  public:
    // Outside a transaction SAVEPOINT starts one, and its RELEASE commits. Inside a batch RELEASE
    // only merges the changes into the batch, whose COMMIT or ROLLBACK decides their fate.
    Atomic(sqlite3* db, StatementCache& cache) : _db(db), _cache(cache) { _open = Run("SAVEPOINT op"); }
    // Makes every early return of an operation undo its writes. Declare the Atomic before the
    // operation's statements: they are then destroyed, and so reset, before the rollback runs.
    ~Atomic() {
        if (_open)
            RollBack();
    }
    bool Open() const { return _open; }
    bool Commit() {
        if (!_open)
            return false;
        // Cleared first, so that the destructor does not roll back again after the failure path
        // below has done so.
        _open = false;
        if (Run("RELEASE op"))
            return true;
        // The message is read before RollBack, whose own statements would replace it.
        engine::Log::Error(std::string("storage: commit failed: ") + sqlite3_errmsg(_db));
        RollBack();
        return false;
    }

  private:
    bool Run(const char* sql) { return Statement(_db, _cache, sql).Step() == SQLITE_DONE; }
    void RollBack() {
        // ROLLBACK TO undoes the changes but leaves the savepoint in place; the RELEASE after it
        // removes it and, outside a batch, ends the transaction.
        Run("ROLLBACK TO op");
        Run("RELEASE op");
    }
    sqlite3* _db;
    StatementCache& _cache;
    bool _open = false;
};

} // namespace

std::unique_ptr<SqliteStorage> SqliteStorage::Open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
    // the same time. Tidy therefore works on a connection of its own.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed.
        error = "cannot open database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    // From here the storage owns the connection, so the early returns below close it.
    std::unique_ptr<SqliteStorage> storage(new SqliteStorage(db));
    // Waits up to 5000 ms for another connection's lock before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    // A larger page cache keeps the indexes' pages in memory between batches.
    if (!storage->Exec("PRAGMA journal_mode=WAL") || !storage->Exec("PRAGMA synchronous=FULL") ||
        !storage->Exec("PRAGMA foreign_keys=ON") || !storage->Exec("PRAGMA cache_size=-65536")) {
        error = std::string("cannot configure database: ") + sqlite3_errmsg(db);
        return nullptr;
    }
    if (!storage->Migrate(error))
        return nullptr;
    // The log exists once the migrations wrote to it; without it every commit keeps syncing.
    // Its pages are copied into the database by a second connection beside the writer; the
    // writer's own copying only bounds the log if that falls behind. The second connection
    // must read the database once to know it is in WAL mode, or its checkpoints do nothing.
    storage->_walFd = ::open((path + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    // NORMAL is set only once the log and the second connection are open, since from then on
    // commits rely on SyncCommitted to become durable. The autocheckpoint limit counts pages: with
    // 4096-byte pages, 16000 of them are 65,536,000 bytes of log.
    if (storage->_walFd >= 0 &&
        (sqlite3_open_v2(path.c_str(), &storage->_checkpointer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                         nullptr) != SQLITE_OK ||
         sqlite3_exec(storage->_checkpointer, "PRAGMA user_version", nullptr, nullptr, nullptr) != SQLITE_OK ||
         !storage->Exec("PRAGMA synchronous=NORMAL") || !storage->Exec("PRAGMA wal_autocheckpoint=16000"))) {
        // Full sync must be back before _walFd becomes -1, because SyncCommitted then reports
        // success without flushing.
        storage->Exec("PRAGMA synchronous=FULL");
        sqlite3_close_v2(storage->_checkpointer);
        // Cleared so that Tidy skips its work and the destructor does not close the handle twice.
        storage->_checkpointer = nullptr;
        ::close(storage->_walFd);
        storage->_walFd = -1;
    }
    return storage;
}

SqliteStorage::SqliteStorage(sqlite3* db) : _db(db), _statements(std::make_unique<StatementCache>()) {}

SqliteStorage::~SqliteStorage() {
    // Statements are finalized first; a connection closed with some left would linger until the
    // last of them went. As a member, the cache would otherwise outlive this body.
    _statements.reset();
    sqlite3_close_v2(_checkpointer);
    sqlite3_close_v2(_db);
    if (_walFd >= 0)
        ::close(_walFd);
}

// A passive checkpoint copies what it can without waiting for readers or the writer, so batches
// are not held up. The result is ignored because a later call picks up what is left.
void SqliteStorage::Tidy() {
    if (_checkpointer)
        sqlite3_wal_checkpoint_v2(_checkpointer, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool SqliteStorage::SyncCommitted() {
    // The log file stays the same file while this connection holds the database open.
    if (_walFd < 0 || ::fdatasync(_walFd) == 0)
        return true;
    engine::Log::Error(std::string("storage: cannot flush the database log: ") + std::strerror(errno));
    return false;
}

// IMMEDIATE takes the write lock now, so a competing writer is met here and not at a write halfway
// through the batch.
bool SqliteStorage::BeginBatch() {
    _changesBefore = sqlite3_total_changes64(_db);
    return Exec("BEGIN IMMEDIATE");
}

bool SqliteStorage::CommitBatch() {
    // The counter runs for the connection's whole life, so only the difference matters: 120 before
    // and 120 now means a batch of reads, 123 means rows were written.
    _batchWrote = sqlite3_total_changes64(_db) != _changesBefore;
    if (Exec("COMMIT"))
        return true;
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then be refused.
    Exec("ROLLBACK");
    return false;
}

std::vector<std::string> SqliteStorage::LiveRevokedTokens(int64_t now) {
    // An entry whose expiry equals `now` goes too: at 1000, one expiring at 1000 is deleted and
    // one at 1001 stays.
    Statement prune(_db, *_statements, "DELETE FROM revoked_tokens WHERE expires <= ?");
    prune.Bind(now).Step();
    std::vector<std::string> out;
    Statement load(_db, *_statements, "SELECT token_id FROM revoked_tokens");
    while (load.Step() == SQLITE_ROW)
        out.push_back(load.Text(0));
    return out;
}

// For SQL without parameters. Unlike a prepared statement it runs all the statements in the text,
// which the migration scripts need. SQLite allocates the message, so sqlite3_free releases it.
bool SqliteStorage::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    engine::Log::Error(std::string("storage: ") + (message ? message : "error"));
    sqlite3_free(message);
    return false;
}

bool SqliteStorage::Migrate(std::string& error) {
    Statement version(_db, *_statements, "PRAGMA user_version");
    // A failed read becomes -1, which the range check below rejects along with versions newer than
    // the list.
    int64_t current = version.Step() == SQLITE_ROW ? version.Int(0) : -1;
    constexpr int64_t LATEST = int64_t(std::size(MIGRATIONS));
    if (current < 0 || current > LATEST) {
        error = "database has an unknown schema version " + std::to_string(current);
        return false;
    }
    // The version is also the index of the next script: a new file reads 0, runs MIGRATIONS[0] and
    // is marked 1; a file already at LATEST skips the loop.
    for (int64_t v = current; v < LATEST; ++v) {
        std::string bump = "PRAGMA user_version = " + std::to_string(v + 1);
        // The script and the new version number commit together, so an interrupted migration
        // leaves neither. If a script fails, the transaction is still open; Open then drops the
        // storage, and closing the connection rolls it back.
        if (!BeginBatch() || !Exec(MIGRATIONS[v]) || !Exec(bump.c_str()) || !CommitBatch()) {
            error =
                "database migration to version " + std::to_string(v + 1) + " failed: " + sqlite3_errmsg(_db);
            return false;
        }
    }
    return true;
}

std::optional<UserRecord> SqliteStorage::FindUser(const std::string& userId) {
    Statement s(_db, *_statements, std::string("SELECT ") + USER_COLUMNS + " FROM users WHERE id = ?");
    if (s.Bind(userId).Step() != SQLITE_ROW)
        return std::nullopt;
    // The record gets its own copies of the text before `s` is reset.
    return ReadUser(s);
}

std::optional<UserRecord> SqliteStorage::FindUserByDevice(const std::string& deviceId) {
    Statement s(_db, *_statements, "SELECT u.id, u.username, u.display_name, u.create_time, u.update_time, u.score, "
                     "u.fashion_points FROM devices d JOIN users u ON u.id = d.user_id WHERE d.id = ?");
    if (s.Bind(deviceId).Step() != SQLITE_ROW)
        return std::nullopt;
    return ReadUser(s);
}

StoreResult SqliteStorage::CreateUserWithDevice(const UserRecord& user, const std::string& deviceId) {
    Atomic tx(_db, *_statements);
    if (!tx.Open())
        return StoreResult::Failed;
    // Asked first because the insert would report a duplicate only as a broken constraint, which
    // becomes Failed. The column compares without ASCII case, so "Fox" is taken if "fox" exists.
    Statement taken(_db, *_statements, "SELECT 1 FROM users WHERE username = ?");
    if (taken.Bind(user.username).Step() == SQLITE_ROW)
        return StoreResult::NameTaken;
    // The score columns are left out and start at their default of 0, whatever `user` holds.
    Statement insert(_db, *_statements,
        "INSERT INTO users (id, username, display_name, create_time, update_time) VALUES (?, ?, ?, ?, ?)");
    if (insert.Bind(user.id)
            .Bind(user.username)
            .Bind(user.displayName)
            .Bind(user.createTime)
            .Bind(user.updateTime)
            .Step() != SQLITE_DONE) {
        return StoreResult::Failed;
    }
    // The user row has to exist first, as devices refers to it. A device id already linked fails
    // here, and the savepoint takes the new user back out.
    Statement device(_db, *_statements, "INSERT INTO devices (id, user_id) VALUES (?, ?)");
    if (device.Bind(deviceId).Bind(user.id).Step() != SQLITE_DONE)
        return StoreResult::Failed;
    return tx.Commit() ? StoreResult::Ok : StoreResult::Failed;
}

std::vector<std::string> SqliteStorage::DevicesOf(const std::string& userId) {
    std::vector<std::string> out;
    Statement s(_db, *_statements, "SELECT id FROM devices WHERE user_id = ? ORDER BY id");
    s.Bind(userId);
    while (s.Step() == SQLITE_ROW)
        out.push_back(s.Text(0));
    return out;
}

StoreResult SqliteStorage::UpdateAccount(const std::string& userId, const std::optional<std::string>& username,
                                   const std::optional<std::string>& displayName, int64_t now) {
    Atomic tx(_db, *_statements);
    if (!tx.Open())
        return StoreResult::Failed;
    // An UPDATE of an unknown id succeeds with no rows changed, so absence has to be checked
    // separately.
    if (!FindUser(userId))
        return StoreResult::NotFound;
    if (username) {
        // Leaving out the user's own row lets them keep their name or change only its case, as
        // from "fox" to "Fox".
        Statement taken(_db, *_statements, "SELECT 1 FROM users WHERE username = ? AND id <> ?");
        if (taken.Bind(*username).Bind(userId).Step() == SQLITE_ROW)
            return StoreResult::NameTaken;
        Statement s(_db, *_statements, "UPDATE users SET username = ? WHERE id = ?");
        if (s.Bind(*username).Bind(userId).Step() != SQLITE_DONE)
            return StoreResult::Failed;
    }
    if (displayName) {
        Statement s(_db, *_statements, "UPDATE users SET display_name = ? WHERE id = ?");
        if (s.Bind(*displayName).Bind(userId).Step() != SQLITE_DONE)
            return StoreResult::Failed;
    }
    // Runs even when neither field was given.
    Statement touch(_db, *_statements, "UPDATE users SET update_time = ? WHERE id = ?");
    if (touch.Bind(now).Bind(userId).Step() != SQLITE_DONE)
        return StoreResult::Failed;
    return tx.Commit() ? StoreResult::Ok : StoreResult::Failed;
}

StoreResult SqliteStorage::AddFriendship(const std::string& a, const std::string& b, int64_t now, bool& created) {
    created = false;
    Atomic tx(_db, *_statements);
    if (!tx.Open())
        return StoreResult::Failed;
    // OR IGNORE skips duplicate keys but not foreign key errors, so an unknown user would
    // otherwise end as Failed.
    if (!FindUser(a) || !FindUser(b))
        return StoreResult::NotFound;
    // Storing the pair both ways lets FriendsOf search by user_id alone.
    for (auto [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        Statement s(_db, *_statements, "INSERT OR IGNORE INTO friends (user_id, friend_id, create_time) VALUES (?, ?, ?)");
        if (s.Bind(*from).Bind(*to).Bind(now).Step() != SQLITE_DONE)
            return StoreResult::Failed;
        // An ignored insert changes no rows, so adding an existing pair leaves `created` false.
        // The flag counts only together with Ok, since a later failure rolls the rows back.
        if (sqlite3_changes(_db) > 0)
            created = true;
    }
    return tx.Commit() ? StoreResult::Ok : StoreResult::Failed;
}

std::vector<std::string> SqliteStorage::FriendsOf(const std::string& userId) {
    std::vector<std::string> out;
    Statement s(_db, *_statements, "SELECT friend_id FROM friends WHERE user_id = ? ORDER BY create_time, friend_id");
    s.Bind(userId);
    while (s.Step() == SQLITE_ROW)
        out.push_back(s.Text(0));
    return out;
}

// A single INSERT is atomic by itself and needs no savepoint. An unknown recipient breaks the
// foreign key and gives Failed.
StoreResult SqliteStorage::AddNotification(const NotificationRecord& n) {
    Statement s(_db, *_statements,
                "INSERT INTO notifications (id, user_id, subject, content, code, sender_id, create_time) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)");
    s.Bind(n.id)
        .Bind(n.userId)
        .Bind(n.subject)
        .Bind(n.content)
        .Bind(int64_t(n.code))
        .Bind(n.senderId)
        .Bind(n.createTime);
    return s.Step() == SQLITE_DONE ? StoreResult::Ok : StoreResult::Failed;
}

std::vector<NotificationRecord> SqliteStorage::NotificationsOf(const std::string& userId, int limit) {
    std::vector<NotificationRecord> out;
    // Times are whole seconds, so rowid, which grows with each insert, orders notifications of the
    // same second. The limit keeps the oldest: with 2, the first two of three.
    Statement s(_db, *_statements, "SELECT id, user_id, subject, content, code, sender_id, create_time FROM notifications "
                     "WHERE user_id = ? ORDER BY create_time, rowid LIMIT ?");
    s.Bind(userId).Bind(int64_t(limit));
    while (s.Step() == SQLITE_ROW) {
        out.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3), int32_t(s.Int(4)), s.Text(5), s.Int(6)});
    }
    return out;
}

StoreResult SqliteStorage::AddScore(const std::string& userId, int64_t points) {
    // The sum is made inside the UPDATE, so no earlier read of the score can go stale.
    Statement s(_db, *_statements, "UPDATE users SET score = score + ? WHERE id = ?");
    if (s.Bind(points).Bind(userId).Step() != SQLITE_DONE)
        return StoreResult::Failed;
    // SQLite counts matched rows even if their value stays the same, so adding 0 points to an
    // existing user is still Ok.
    return sqlite3_changes(_db) > 0 ? StoreResult::Ok : StoreResult::NotFound;
}

std::vector<UserRecord> SqliteStorage::TopScores(int limit, const std::vector<std::string>* userIds) {
    std::vector<UserRecord> out;
    if (userIds) {
        // Unknown ids are dropped, and an id listed twice appears twice.
        for (const auto& id : *userIds) {
            if (auto u = FindUser(id))
                out.push_back(std::move(*u));
        }
        // A stable sort keeps users with equal scores in the order of `userIds`; the query further
        // down puts the older account first.
        std::stable_sort(out.begin(), out.end(),
                         [](const UserRecord& x, const UserRecord& y) { return x.score > y.score; });
        // Only ever shrinks the list: five users with a limit of 3 leave the top three.
        if (out.size() > size_t(limit))
            out.resize(size_t(limit));
        return out;
    }
    Statement s(_db, *_statements, std::string("SELECT ") + USER_COLUMNS + " FROM users ORDER BY score DESC, create_time LIMIT ?");
    s.Bind(int64_t(limit));
    while (s.Step() == SQLITE_ROW)
        out.push_back(ReadUser(s));
    return out;
}

StoreResult SqliteStorage::RevokeToken(const std::string& tokenId, int64_t expires) {
    // Revoking a token again replaces its expiry instead of failing on the primary key.
    Statement s(_db, *_statements, "INSERT OR REPLACE INTO revoked_tokens (token_id, expires) VALUES (?, ?)");
    return s.Bind(tokenId).Bind(expires).Step() == SQLITE_DONE ? StoreResult::Ok : StoreResult::Failed;
}

} // namespace server
