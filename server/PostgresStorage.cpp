#include "server/PostgresStorage.h"

#include "engine/core/Log.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <utility>

namespace server {
namespace {

constexpr const char* CHANNEL = "dribblon_events";
constexpr int64_t MIGRATION_LOCK = 7350; // pg_advisory_lock key: one process migrates at a time

// The same versions as the SQLite store's, in PostgreSQL's dialect. User names compare
// without regard to case, as SQLite's NOCASE does.
const char* const MIGRATIONS[] = {
    R"(CREATE COLLATION IF NOT EXISTS nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
       CREATE TABLE users (
         id TEXT PRIMARY KEY,
         username TEXT COLLATE nocase NOT NULL UNIQUE,
         display_name TEXT NOT NULL DEFAULT '',
         create_time BIGINT NOT NULL,
         update_time BIGINT NOT NULL,
         score BIGINT NOT NULL DEFAULT 0,
         fashion_points BIGINT NOT NULL DEFAULT 0);
       CREATE TABLE devices (
         id TEXT PRIMARY KEY,
         user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE);
       CREATE INDEX devices_by_user ON devices(user_id);
       CREATE TABLE friends (
         user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
         friend_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
         create_time BIGINT NOT NULL,
         PRIMARY KEY (user_id, friend_id));
       CREATE TABLE notifications (
         id TEXT PRIMARY KEY,
         seq BIGSERIAL NOT NULL,
         user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
         subject TEXT NOT NULL,
         content TEXT NOT NULL,
         code INTEGER NOT NULL,
         sender_id TEXT NOT NULL,
         create_time BIGINT NOT NULL);
       CREATE INDEX notifications_by_user ON notifications(user_id, create_time, seq);
       CREATE TABLE revoked_tokens (
         token_id TEXT PRIMARY KEY,
         expires BIGINT NOT NULL);
       CREATE INDEX users_by_score ON users(score DESC);)",
};

constexpr const char* USER_COLUMNS = "id, username, display_name, create_time, update_time, score, fashion_points";
constexpr const char* UNIQUE_VIOLATION = "23505";
const std::string USER_BY_ID = std::string("SELECT ") + USER_COLUMNS + " FROM users WHERE id = $1";
const std::string DEVICE_USER = "SELECT u.id, u.username, u.display_name, u.create_time, u.update_time, u.score, "
                                "u.fashion_points FROM devices d JOIN users u ON u.id = d.user_id";
const std::string USER_BY_DEVICE = DEVICE_USER + " WHERE d.id = $1";
// Many reads in one statement: an array of ids or of devices (each row starts with its device).
const std::string USERS_BY_IDS = std::string("SELECT ") + USER_COLUMNS + " FROM users WHERE id = ANY($1::text[])";
const std::string USERS_BY_DEVICES = "SELECT d.id, " + DEVICE_USER.substr(std::strlen("SELECT ")) +
                                     " WHERE d.id = ANY($1::text[])";
// A login in one statement: the device's account if it has one, else a new account linked to
// it. A taken name or a device another process linked a moment ago inserts nothing instead of
// failing, so the batch needs no savepoint around it. One row: the accounts and devices
// inserted, then the account found (NULLs for a new device).
const std::string LOGIN =
    "WITH f AS (" + DEVICE_USER + " WHERE d.id = $6), "
    "u AS (INSERT INTO users (id, username, display_name, create_time, update_time) "
    "SELECT $1::text, $2::text, $3::text, $4::bigint, $5::bigint WHERE NOT EXISTS (SELECT 1 FROM f) "
    "ON CONFLICT DO NOTHING RETURNING id), "
    "d AS (INSERT INTO devices (id, user_id) SELECT $6, id FROM u ON CONFLICT DO NOTHING RETURNING id) "
    "SELECT (SELECT count(*) FROM u), (SELECT count(*) FROM d), f.* FROM (SELECT 1) AS one LEFT JOIN f ON true";
// Statements in flight at once: their answers must fit the socket's buffers, or both sides
// would wait on each other's sends.
constexpr size_t PIPELINE_DEPTH = 256;

std::string TextAt(const PGresult* r, int row, int column) {
    return std::string(PQgetvalue(r, row, column), size_t(PQgetlength(r, row, column)));
}
int64_t IntAt(const PGresult* r, int row, int column) {
    return std::atoll(PQgetvalue(r, row, column));
}
// The user columns from `first` on.
UserRecord UserAt(const PGresult* r, int row, int first = 0) {
    return UserRecord{TextAt(r, row, first),     TextAt(r, row, first + 1), TextAt(r, row, first + 2),
                      IntAt(r, row, first + 3),  IntAt(r, row, first + 4),  IntAt(r, row, first + 5),
                      IntAt(r, row, first + 6)};
}
bool Creates(const ReadAhead& read) {
    return read.kind == ReadAhead::Kind::UserOfDevice && read.candidate;
}
// An array parameter: texts are quoted as array elements, never as SQL.
std::string TextArray(const std::vector<std::string>& texts) {
    std::string array = "{";
    for (const auto& text : texts) {
        array += array.size() > 1 ? ",\"" : "\"";
        for (char c : text) {
            if (c == '"' || c == '\\')
                array += '\\';
            array += c;
        }
        array += '"';
    }
    return array + '}';
}

// The parameters of the login statement for `candidate`, as text.
std::vector<std::string> LoginParameters(const UserRecord& candidate, const std::string& deviceId) {
    return {candidate.id, candidate.username, candidate.displayName, std::to_string(candidate.createTime),
            std::to_string(candidate.updateTime), deviceId};
}

// A notification is sent when its transaction commits, so it counts as a write.
bool Writes(const std::string& sql) {
    return sql.rfind("SELECT ", 0) != 0 || sql.find("pg_notify") != std::string::npos;
}

// libpq's messages end with a newline.
std::string Message(pg_conn* db) {
    std::string text = PQerrorMessage(db);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

// A prepared statement run with text parameters bound left to right.
class PostgresStorage::Query {
  public:
    Query(PostgresStorage& store, const std::string& sql) : _store(store), _sql(sql) {}
    ~Query() { PQclear(_result); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(std::string text) {
        _params.push_back(std::move(text));
        return *this;
    }
    Query& Bind(int64_t value) { return Bind(std::to_string(value)); }
    Query& Bind(std::vector<std::string> texts) {
        for (auto& t : texts)
            _params.push_back(std::move(t));
        return *this;
    }

    // False on an error (logged, unless it is a unique violation the caller handles).
    bool Run() {
        if (Execute())
            return true;
        // A failed read looks like "none" to its caller, and a lost connection took the
        // batch's transaction with it: either way the batch must not count as done.
        if (!Writes(_sql) || PQstatus(_store._db) != CONNECTION_OK)
            _store._broken = true;
        return false;
    }
    bool UniqueViolation() const {
        const char* state = PQresultErrorField(_result, PG_DIAG_SQLSTATE);
        return state && std::strcmp(state, UNIQUE_VIOLATION) == 0;
    }
    int Rows() const { return PQntuples(_result); }
    int64_t Affected() const { return std::atoll(PQcmdTuples(_result)); }
    std::string Text(int row, int column) const { return TextAt(_result, row, column); }
    int64_t Int(int row, int column) const { return IntAt(_result, row, column); }
    UserRecord User(int row) const { return UserAt(_result, row); }
    const PGresult* Result() const { return _result; }

  private:
    bool Execute() {
        if (Writes(_sql) && !_store.Begun())
            return false;
        const std::string* name = _store.Prepare(_sql);
        if (!name)
            return false;
        std::vector<const char*> values;
        for (const auto& p : _params)
            values.push_back(p.c_str());
        _result = PQexecPrepared(_store._db, name->c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
        auto status = PQresultStatus(_result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return true;
        if (!UniqueViolation())
            engine::Log::Error("storage: " + Message(_store._db));
        return false;
    }

    PostgresStorage& _store;
    std::string _sql;
    std::vector<std::string> _params;
    PGresult* _result = nullptr;
};

namespace {
// One operation, atomic inside a batch (a savepoint) or on its own (a transaction); rolled
// back unless committed. In PostgreSQL an error aborts the whole transaction, so every write
// that may fail runs inside one of these and leaves the batch usable.
class Atomic {
  public:
    Atomic(pg_conn* db, bool inBatch) : _db(db), _inBatch(inBatch) { _open = Exec(inBatch ? "SAVEPOINT op" : "BEGIN"); }
    ~Atomic() {
        if (_open)
            Exec(_inBatch ? "ROLLBACK TO SAVEPOINT op" : "ROLLBACK");
    }
    bool Open() const { return _open; }
    bool Commit() {
        if (!_open)
            return false;
        _open = false;
        if (Exec(_inBatch ? "RELEASE SAVEPOINT op" : "COMMIT"))
            return true;
        Exec(_inBatch ? "ROLLBACK TO SAVEPOINT op" : "ROLLBACK");
        return false;
    }

  private:
    bool Exec(const char* sql) {
        PGresult* r = PQexec(_db, sql);
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }
    pg_conn* _db;
    bool _inBatch;
    bool _open = false;
};
} // namespace

std::unique_ptr<PostgresStorage> PostgresStorage::Open(const std::string& url, std::string origin, std::string& error) {
    pg_conn* db = PQconnectdb(url.c_str());
    if (PQstatus(db) != CONNECTION_OK) {
        // libpq's message names host and port, never the password.
        error = "cannot connect to PostgreSQL: " + Message(db);
        PQfinish(db);
        return nullptr;
    }
    std::unique_ptr<PostgresStorage> storage(new PostgresStorage(db, url, std::move(origin)));
    if (!storage->Migrate(error))
        return nullptr;
    return storage;
}

PostgresStorage::PostgresStorage(pg_conn* connection, std::string url, std::string origin)
    : _db(connection), _url(std::move(url)), _origin(std::move(origin)) {
    PQsetNoticeProcessor(_db, [](void*, const char*) {}, nullptr); // "already exists" notices
}

PostgresStorage::~PostgresStorage() {
    _stopListening = true;
    if (_listener.joinable())
        _listener.join();
    PQfinish(_db);
}

const std::string* PostgresStorage::Prepare(const std::string& sql) {
    auto it = _prepared.find(sql);
    if (it != _prepared.end())
        return &it->second;
    std::string name = "q" + std::to_string(_prepared.size());
    PGresult* r = PQprepare(_db, name.c_str(), sql.c_str(), 0, nullptr);
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) {
        engine::Log::Error("storage: cannot prepare statement: " + Message(_db));
        return nullptr;
    }
    return &_prepared.emplace(sql, std::move(name)).first->second;
}

bool PostgresStorage::Exec(const char* sql) {
    PGresult* r = PQexec(_db, sql);
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        engine::Log::Error("storage: " + Message(_db));
    PQclear(r);
    return ok;
}

bool PostgresStorage::Migrate(std::string& error) {
    auto fail = [&](const std::string& what) {
        error = what + ": " + Message(_db);
        Exec("SELECT pg_advisory_unlock_all()");
        return false;
    };
    if (!Exec(("SELECT pg_advisory_lock(" + std::to_string(MIGRATION_LOCK) + ")").c_str()))
        return fail("cannot lock the schema");
    if (!Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
        return fail("cannot read the schema version");
    Query version(*this, "SELECT version FROM schema_version");
    if (!version.Run())
        return fail("cannot read the schema version");
    int64_t current = version.Rows() > 0 ? version.Int(0, 0) : 0;
    if (version.Rows() == 0 && !Exec("INSERT INTO schema_version VALUES (0)"))
        return fail("cannot write the schema version");
    constexpr int64_t LATEST = int64_t(std::size(MIGRATIONS));
    if (current > LATEST) {
        Exec("SELECT pg_advisory_unlock_all()");
        error = "database has an unknown schema version " + std::to_string(current);
        return false;
    }
    for (int64_t v = current; v < LATEST; ++v) {
        std::string bump = "UPDATE schema_version SET version = " + std::to_string(v + 1);
        if (!Exec("BEGIN") || !Exec(MIGRATIONS[v]) || !Exec(bump.c_str()) || !Commit())
            return fail("database migration to version " + std::to_string(v + 1) + " failed");
    }
    Exec("SELECT pg_advisory_unlock_all()");
    return true;
}

bool PostgresStorage::BeginBatch() {
    if (PQstatus(_db) != CONNECTION_OK) {
        // The server went away (a restart): reconnect; prepared statements died with it.
        PQreset(_db);
        _prepared.clear();
        if (PQstatus(_db) != CONNECTION_OK) {
            engine::Log::Error("storage: PostgreSQL unreachable: " + Message(_db));
            return false;
        }
    }
    _inBatch = true;
    _broken = false;
    _transaction = Transaction::None;
    _aheadUsers.clear();
    _aheadDevices.clear();
    return true;
}

// The batch's transaction starts at its first write: a batch of reads takes no round trips
// for BEGIN and COMMIT, and its reads see what was committed.
bool PostgresStorage::Begun() {
    if (_inBatch && _transaction == Transaction::None)
        _transaction = Exec("BEGIN") ? Transaction::Open : Transaction::Failed;
    return _transaction != Transaction::Failed;
}

bool PostgresStorage::CommitBatch() {
    _inBatch = false;
    _aheadUsers.clear();
    _aheadDevices.clear();
    Transaction t = std::exchange(_transaction, Transaction::None);
    if (std::exchange(_broken, false)) {
        if (t == Transaction::Open && PQstatus(_db) == CONNECTION_OK)
            Exec("ROLLBACK");
        return false;
    }
    return t == Transaction::Open ? Commit() : t == Transaction::None;
}

bool PostgresStorage::Commit() {
    // A transaction aborted by an error "commits" as a rollback: check what really happened.
    PGresult* r = PQexec(_db, "COMMIT");
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && std::strcmp(PQcmdStatus(r), "COMMIT") == 0;
    PQclear(r);
    if (!ok)
        engine::Log::Error("storage: commit failed: " + Message(_db));
    return ok;
}

void PostgresStorage::Prefetch(const std::vector<ReadAhead>& reads) {
    if (!_inBatch || !Prepare(USERS_BY_IDS) || !Prepare(USERS_BY_DEVICES) || !Prepare(LOGIN))
        return;
    for (size_t first = 0; first < reads.size(); first += PIPELINE_DEPTH) {
        if (!PrefetchPart(reads.data() + first, std::min(PIPELINE_DEPTH, reads.size() - first)))
            return; // what was not answered is read again when asked for
    }
}

// One pipeline: the logins, one statement each in their order, then one statement for all
// reads of accounts and one for all reads of devices (these see what the logins made), then
// one sync. They run before the batch's own transaction opens, as one transaction of their
// own that the sync commits: logins are durable once the sync answers, and logins of
// existing devices and reads cost no commit at all. A failed statement takes back those
// before it and fails those after it (their answers are not kept, so they run again, one by
// one, when their jobs ask).
bool PostgresStorage::PrefetchPart(const ReadAhead* reads, size_t count) {
    if (_transaction != Transaction::None || PQenterPipelineMode(_db) != 1)
        return false;
    std::vector<const ReadAhead*> logins;
    std::vector<std::string> userIds;
    std::vector<std::string> deviceIds;
    for (const ReadAhead* read = reads; read != reads + count; ++read) {
        if (Creates(*read))
            logins.push_back(read);
        else
            (read->kind == ReadAhead::Kind::User ? userIds : deviceIds).push_back(read->key);
    }
    std::vector<std::pair<const std::string*, std::vector<std::string>>> statements;
    for (const ReadAhead* login : logins)
        statements.emplace_back(&LOGIN, LoginParameters(*login->candidate, login->key));
    if (!userIds.empty())
        statements.emplace_back(&USERS_BY_IDS, std::vector{TextArray(userIds)});
    if (!deviceIds.empty())
        statements.emplace_back(&USERS_BY_DEVICES, std::vector{TextArray(deviceIds)});
    bool sent = true;
    size_t queued = 0; // statements sent
    while (sent && queued < statements.size()) {
        const auto& [sql, texts] = statements[queued];
        std::vector<const char*> values;
        for (const auto& t : texts)
            values.push_back(t.c_str());
        sent = PQsendQueryPrepared(_db, _prepared[*sql].c_str(), int(values.size()), values.data(), nullptr, nullptr,
                                   0) == 1;
        queued += sent ? 1 : 0;
    }
    bool synced = PQpipelineSync(_db) == 1;
    // Each statement's answer is one result and then a null; the sync's is one result.
    auto next = [this]() {
        PGresult* r = PQgetResult(_db);
        while (PGresult* extra = PQgetResult(_db))
            PQclear(extra);
        return r;
    };
    std::vector<PGresult*> results;
    bool failed = false;
    for (size_t i = 0; synced && i < queued; ++i) {
        results.push_back(next());
        auto status = PQresultStatus(results.back());
        if (status == PGRES_FATAL_ERROR)
            engine::Log::Error(std::string("storage: ") + PQresultErrorMessage(results.back()));
        failed = failed || status != PGRES_TUPLES_OK;
    }
    bool committed = false;
    if (synced) {
        PGresult* sync = PQgetResult(_db);
        committed = PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
    }
    bool answered = sent && synced && committed && !failed;
    if (answered) {
        for (size_t i = 0; i < logins.size(); ++i)
            KeepLogin(*logins[i], results[i]);
        size_t read = logins.size();
        if (!userIds.empty())
            KeepUsers(userIds, results[read++]);
        if (!deviceIds.empty())
            KeepDevices(deviceIds, results[read]);
    }
    for (PGresult* r : results)
        PQclear(r);
    bool done = PQexitPipelineMode(_db) == 1;
    if (!done) {
        // Answers are left unread: start over on a new connection, and fail the batch, whose
        // transaction went with the old one.
        engine::Log::Error("storage: a pipeline did not finish: " + Message(_db));
        PQreset(_db);
        _prepared.clear();
        _transaction = Transaction::Failed;
    }
    return answered && done;
}

void PostgresStorage::KeepLogin(const ReadAhead& login, const PGresult* r) {
    DeviceAnswer answer;
    answer.candidateId = login.candidate->id;
    answer.result = LoginOutcome(r, *login.candidate, answer.user);
    _aheadDevices[login.key] = std::move(answer);
}

void PostgresStorage::KeepUsers(const std::vector<std::string>& ids, const PGresult* r) {
    for (const auto& id : ids)
        _aheadUsers[id] = std::nullopt;
    for (int row = 0; row < PQntuples(r); ++row)
        _aheadUsers[TextAt(r, row, 0)] = UserAt(r, row);
}

// A login's own answer stays: it tells a refusal apart from a device without an account.
void PostgresStorage::KeepDevices(const std::vector<std::string>& deviceIds, const PGresult* r) {
    for (const auto& id : deviceIds)
        _aheadDevices.try_emplace(id);
    for (int row = 0; row < PQntuples(r); ++row) {
        DeviceAnswer& answer = _aheadDevices[TextAt(r, row, 0)];
        if (answer.candidateId.empty())
            answer = DeviceAnswer{StoreResult::Ok, UserAt(r, row, 1), ""};
    }
}

StoreResult PostgresStorage::LoginOutcome(const PGresult* r, const UserRecord& candidate, UserRecord& out) {
    if (PQntuples(r) != 1)
        return StoreResult::Failed;
    if (!PQgetisnull(r, 0, 2)) {
        out = UserAt(r, 0, 2);
        return StoreResult::Ok;
    }
    if (IntAt(r, 0, 0) == 0)
        return StoreResult::NameTaken;
    if (IntAt(r, 0, 1) == 1) {
        out = candidate;
        return StoreResult::Ok;
    }
    return StoreResult::Failed; // the device was linked meanwhile (see Adopt)
}

void PostgresStorage::Forget(const std::string& userId) {
    _aheadUsers.erase(userId);
    std::erase_if(_aheadDevices, [&](const auto& entry) { return entry.second.user.id == userId; });
}

std::optional<UserRecord> PostgresStorage::FindUser(const std::string& userId) {
    if (auto it = _aheadUsers.find(userId); it != _aheadUsers.end())
        return it->second;
    Query q(*this, USER_BY_ID);
    if (!q.Bind(userId).Run() || q.Rows() == 0)
        return std::nullopt;
    return q.User(0);
}

std::optional<UserRecord> PostgresStorage::FindUserByDevice(const std::string& deviceId) {
    if (auto it = _aheadDevices.find(deviceId); it != _aheadDevices.end() && it->second.candidateId.empty())
        return it->second.result == StoreResult::Ok ? std::optional(it->second.user) : std::nullopt;
    Query q(*this, USER_BY_DEVICE);
    if (!q.Bind(deviceId).Run() || q.Rows() == 0)
        return std::nullopt;
    return q.User(0);
}

StoreResult PostgresStorage::UserOfDevice(const std::string& deviceId, const UserRecord* candidate, UserRecord& out) {
    if (auto it = _aheadDevices.find(deviceId); it != _aheadDevices.end()) {
        const DeviceAnswer& answer = it->second;
        // An account (found, or made by an earlier login of the batch) answers any login; a
        // refusal only the login it was for.
        if (answer.result == StoreResult::Ok) {
            out = answer.user;
            return StoreResult::Ok;
        }
        if (answer.candidateId == (candidate ? candidate->id : std::string())) {
            StoreResult result = answer.result;
            _aheadDevices.erase(it);
            return result == StoreResult::Failed && candidate ? Adopt(deviceId, candidate->id, out) : result;
        }
    }
    if (!candidate)
        return Storage::UserOfDevice(deviceId, nullptr, out);
    // Here after a pipeline that failed, too: a login it refused must not abort the batch.
    Atomic tx(_db, _inBatch && Begun());
    Query login(*this, LOGIN);
    if (!tx.Open() || !login.Bind(LoginParameters(*candidate, deviceId)).Run())
        return StoreResult::Failed;
    _aheadDevices.erase(deviceId);
    StoreResult result = LoginOutcome(login.Result(), *candidate, out);
    if (result == StoreResult::Failed)
        result = Adopt(deviceId, candidate->id, out);
    return tx.Commit() ? result : StoreResult::Failed;
}

// Another login (on another connection or server) linked the device between this login's read
// and its insert: the account made for it goes, and the device's account answers.
StoreResult PostgresStorage::Adopt(const std::string& deviceId, const std::string& candidateId, UserRecord& out) {
    Disown(candidateId);
    auto user = FindUserByDevice(deviceId);
    if (!user)
        return StoreResult::Failed;
    out = std::move(*user);
    return StoreResult::Ok;
}

void PostgresStorage::Disown(const std::string& userId) {
    Query undo(*this, "DELETE FROM users WHERE id = $1");
    undo.Bind(userId).Run();
}

StoreResult PostgresStorage::CreateUserWithDevice(const UserRecord& user, const std::string& deviceId) {
    // One round trip for both rows. A taken name or a device another process linked a moment
    // ago inserts nothing instead of failing, so the batch needs no savepoint around it.
    Query insert(*this, "WITH u AS (INSERT INTO users (id, username, display_name, create_time, update_time) "
                        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING RETURNING id), "
                        "d AS (INSERT INTO devices (id, user_id) SELECT $6, id FROM u ON CONFLICT DO NOTHING "
                        "RETURNING id) SELECT (SELECT count(*) FROM u), (SELECT count(*) FROM d)");
    if (!insert.Bind(user.id)
             .Bind(user.username)
             .Bind(user.displayName)
             .Bind(user.createTime)
             .Bind(user.updateTime)
             .Bind(deviceId)
             .Run() ||
        insert.Rows() != 1) {
        return StoreResult::Failed;
    }
    if (insert.Int(0, 0) == 0)
        return StoreResult::NameTaken;
    _aheadDevices.erase(deviceId);
    if (insert.Int(0, 1) == 1)
        return StoreResult::Ok;
    Disown(user.id); // the device is linked already
    return StoreResult::Failed;
}

std::vector<std::string> PostgresStorage::DevicesOf(const std::string& userId) {
    std::vector<std::string> out;
    Query q(*this, "SELECT id FROM devices WHERE user_id = $1 ORDER BY id");
    if (q.Bind(userId).Run()) {
        for (int r = 0; r < q.Rows(); ++r)
            out.push_back(q.Text(r, 0));
    }
    return out;
}

StoreResult PostgresStorage::UpdateAccount(const std::string& userId, const std::optional<std::string>& username,
                                           const std::optional<std::string>& displayName, int64_t now) {
    Forget(userId);
    Atomic tx(_db, _inBatch && Begun());
    if (!tx.Open())
        return StoreResult::Failed;
    if (!FindUser(userId))
        return StoreResult::NotFound;
    if (username) {
        Query s(*this, "UPDATE users SET username = $1 WHERE id = $2");
        if (!s.Bind(*username).Bind(userId).Run())
            return s.UniqueViolation() ? StoreResult::NameTaken : StoreResult::Failed;
    }
    if (displayName) {
        Query s(*this, "UPDATE users SET display_name = $1 WHERE id = $2");
        if (!s.Bind(*displayName).Bind(userId).Run())
            return StoreResult::Failed;
    }
    Query touch(*this, "UPDATE users SET update_time = $1 WHERE id = $2");
    if (!touch.Bind(now).Bind(userId).Run())
        return StoreResult::Failed;
    return tx.Commit() ? StoreResult::Ok : StoreResult::Failed;
}

StoreResult PostgresStorage::AddFriendship(const std::string& a, const std::string& b, int64_t now, bool& created) {
    created = false;
    Atomic tx(_db, _inBatch && Begun());
    if (!tx.Open())
        return StoreResult::Failed;
    if (!FindUser(a) || !FindUser(b))
        return StoreResult::NotFound;
    for (auto [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        Query s(*this, "INSERT INTO friends (user_id, friend_id, create_time) VALUES ($1, $2, $3) "
                       "ON CONFLICT DO NOTHING");
        if (!s.Bind(*from).Bind(*to).Bind(now).Run())
            return StoreResult::Failed;
        created = created || s.Affected() > 0;
    }
    return tx.Commit() ? StoreResult::Ok : StoreResult::Failed;
}

std::vector<std::string> PostgresStorage::FriendsOf(const std::string& userId) {
    std::vector<std::string> out;
    Query q(*this, "SELECT friend_id FROM friends WHERE user_id = $1 ORDER BY create_time, friend_id");
    if (q.Bind(userId).Run()) {
        for (int r = 0; r < q.Rows(); ++r)
            out.push_back(q.Text(r, 0));
    }
    return out;
}

StoreResult PostgresStorage::AddNotification(const NotificationRecord& n) {
    Atomic tx(_db, _inBatch && Begun());
    Query s(*this, "INSERT INTO notifications (id, user_id, subject, content, code, sender_id, create_time) "
                   "VALUES ($1, $2, $3, $4, $5, $6, $7)");
    if (!tx.Open() || !s.Bind(n.id)
                           .Bind(n.userId)
                           .Bind(n.subject)
                           .Bind(n.content)
                           .Bind(int64_t(n.code))
                           .Bind(n.senderId)
                           .Bind(n.createTime)
                           .Run()) {
        return StoreResult::Failed;
    }
    return tx.Commit() ? StoreResult::Ok : StoreResult::Failed;
}

std::vector<NotificationRecord> PostgresStorage::NotificationsOf(const std::string& userId, int limit) {
    std::vector<NotificationRecord> out;
    Query q(*this, "SELECT id, user_id, subject, content, code, sender_id, create_time FROM notifications "
                   "WHERE user_id = $1 ORDER BY create_time, seq LIMIT $2");
    if (q.Bind(userId).Bind(int64_t(limit)).Run()) {
        for (int r = 0; r < q.Rows(); ++r) {
            out.push_back({q.Text(r, 0), q.Text(r, 1), q.Text(r, 2), q.Text(r, 3), int32_t(q.Int(r, 4)),
                           q.Text(r, 5), q.Int(r, 6)});
        }
    }
    return out;
}

StoreResult PostgresStorage::AddScore(const std::string& userId, int64_t points) {
    Forget(userId);
    Query s(*this, "UPDATE users SET score = score + $1 WHERE id = $2");
    if (!s.Bind(points).Bind(userId).Run())
        return StoreResult::Failed;
    return s.Affected() > 0 ? StoreResult::Ok : StoreResult::NotFound;
}

std::vector<UserRecord> PostgresStorage::TopScores(int limit, const std::vector<std::string>* userIds) {
    std::vector<UserRecord> out;
    if (userIds) {
        Query q(*this, USERS_BY_IDS);
        if (!q.Bind(TextArray(*userIds)).Run())
            return out;
        // Ties keep the order of `userIds`, as the SQLite store does.
        for (const auto& id : *userIds) {
            for (int r = 0; r < q.Rows(); ++r) {
                if (q.Text(r, 0) == id) {
                    out.push_back(q.User(r));
                    break;
                }
            }
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const UserRecord& x, const UserRecord& y) { return x.score > y.score; });
        if (out.size() > size_t(limit))
            out.resize(size_t(limit));
        return out;
    }
    Query q(*this, std::string("SELECT ") + USER_COLUMNS + " FROM users ORDER BY score DESC, create_time LIMIT $1");
    if (q.Bind(int64_t(limit)).Run()) {
        for (int r = 0; r < q.Rows(); ++r)
            out.push_back(q.User(r));
    }
    return out;
}

StoreResult PostgresStorage::RevokeToken(const std::string& tokenId, int64_t expires) {
    Query s(*this, "INSERT INTO revoked_tokens (token_id, expires) VALUES ($1, $2) "
                   "ON CONFLICT (token_id) DO UPDATE SET expires = EXCLUDED.expires");
    return s.Bind(tokenId).Bind(expires).Run() ? StoreResult::Ok : StoreResult::Failed;
}

std::vector<std::string> PostgresStorage::LiveRevokedTokens(int64_t now) {
    Query prune(*this, "DELETE FROM revoked_tokens WHERE expires <= $1");
    prune.Bind(now).Run();
    std::vector<std::string> out;
    Query load(*this, "SELECT token_id FROM revoked_tokens");
    if (load.Run()) {
        for (int r = 0; r < load.Rows(); ++r)
            out.push_back(load.Text(r, 0));
    }
    return out;
}

void PostgresStorage::Publish(const std::string& payload) {
    Query q(*this, "SELECT pg_notify($1, $2)");
    q.Bind(CHANNEL).Bind(_origin + " " + payload).Run();
}

void PostgresStorage::Listen(std::function<void(const std::string&)> onEvent) {
    _onEvent = std::move(onEvent);
    _listener = std::thread([this] { ListenLoop(); });
}

void PostgresStorage::ListenLoop() {
    pg_conn* db = nullptr;
    while (!_stopListening) {
        if (!db || PQstatus(db) != CONNECTION_OK) {
            PQfinish(db);
            db = PQconnectdb(_url.c_str());
            PGresult* r = PQexec(db, (std::string("LISTEN ") + CHANNEL).c_str());
            bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!ok) {
                engine::Log::Error("storage: cannot listen for other servers' events: " + Message(db));
                for (int i = 0; i < 10 && !_stopListening; ++i)
                    poll(nullptr, 0, 100); // retry in a second
                continue;
            }
        }
        pollfd fd{PQsocket(db), POLLIN, 0};
        poll(&fd, 1, 100); // wakes to check _stopListening
        PQconsumeInput(db);
        while (PGnotify* n = PQnotifies(db)) {
            std::string text = n->extra;
            PQfreemem(n);
            size_t space = text.find(' ');
            if (space != std::string::npos && text.compare(0, space, _origin) != 0)
                _onEvent(text.substr(space + 1));
        }
    }
    PQfinish(db);
}

} // namespace server
