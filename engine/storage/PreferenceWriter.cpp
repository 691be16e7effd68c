/*
 * Queues preference changes in memory and writes them to SQLite from one background thread. Submit
 * merges into _pending and wakes Run, which takes the whole batch, releases the mutex, commits in
 * one transaction and then records the outcome. _mutex guards the pending batch, the flags and the
 * counters, while the connection is used by the thread alone from its start until the destructor
 * has joined it. Flush compares the counters to learn whether its submissions were tried and
 * saved.
 */
#include "engine/storage/PreferenceWriter.h"

#include "engine/log/Log.h"

#include <sqlite3.h>

namespace engine {
namespace {

// Storage numbers must equal SQLite's own type codes; a mismatch stops the build.
static_assert(static_cast<int>(StoredValue::Storage::Integer) == SQLITE_INTEGER);
static_assert(static_cast<int>(StoredValue::Storage::Real) == SQLITE_FLOAT);
static_assert(static_cast<int>(StoredValue::Storage::Text) == SQLITE_TEXT);
static_assert(static_cast<int>(StoredValue::Storage::Blob) == SQLITE_BLOB);
static_assert(static_cast<int>(StoredValue::Storage::Null) == SQLITE_NULL);

// After a refused commit; another process holding the database usually lets go within this.
constexpr std::chrono::milliseconds RETRY_DELAY{500};
// How long one commit waits for another process's lock before counting as refused.
constexpr int BUSY_TIMEOUT_MS = 1000;
// Commits tried at exit before the pending changes are given up: about ten seconds of another
// process holding the database, since an exit that waits is better than progress lost.
constexpr int FINAL_ATTEMPTS = 10;

// SQLITE_STATIC makes SQLite keep the pointers without copying, so key and value must stay
// unchanged until Step has run the statement and cleared its bindings.
void Bind(sqlite3_stmt* put, const std::string& key, const StoredValue& value) {
    sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(put, 2, value.type);
    switch (value.storage) {
    case StoredValue::Storage::Integer: sqlite3_bind_int64(put, 3, value.integer); break;
    case StoredValue::Storage::Real: sqlite3_bind_double(put, 3, value.real); break;
    case StoredValue::Storage::Text:
    case StoredValue::Storage::Blob:
        sqlite3_bind_text(put, 3, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
        break;
    case StoredValue::Storage::Null: sqlite3_bind_null(put, 3); break;
    }
}

} // namespace

void PreferenceChanges::Merge(PreferenceChanges&& later) {
    // An erase in later cancels everything queued before it: {a=1} merged with {eraseAll, b=2}
    // becomes {eraseAll, b=2}.
    if (later.eraseAll) {
        eraseAll = true;
        keys.clear();
    }
    for (auto& [key, value] : later.keys) keys.insert_or_assign(key, std::move(value));
}

PreferenceWriter::PreferenceWriter(sqlite3* db) : _db(db) {
    sqlite3_busy_timeout(_db, BUSY_TIMEOUT_MS);
    sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)", -1, &_put,
                       nullptr);
    sqlite3_prepare_v2(_db, "DELETE FROM preferences WHERE key = ?1", -1, &_delete, nullptr);
    sqlite3_prepare_v2(_db, "DELETE FROM preferences", -1, &_deleteAll, nullptr);
    _thread = std::thread([this] { Run(); });
}

PreferenceWriter::~PreferenceWriter() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    // Run saves what is pending or gives up before this returns. Only then are the statements free
    // to finalize, and that must precede sqlite3_close, which refuses a connection with live
    // statements.
    _thread.join();
    for (sqlite3_stmt* statement : {_put, _delete, _deleteAll}) sqlite3_finalize(statement);
    sqlite3_close(_db);
}

void PreferenceWriter::Submit(PreferenceChanges&& changes) {
    if (changes.Empty()) return;
    {
        std::lock_guard lock(_mutex);
        // Only the first change of a batch starts the clock, so steady submissions cannot keep
        // pushing the commit back.
        if (_pending.Empty()) _firstPending = std::chrono::steady_clock::now();
        _pending.Merge(std::move(changes));
        ++_submitted;
    }
    _wake.notify_all();
}

void PreferenceWriter::CommitSoon() {
    {
        std::lock_guard lock(_mutex);
        _urgent = true;
    }
    _wake.notify_all();
}

bool PreferenceWriter::Flush() {
    std::unique_lock lock(_mutex);
    const uint64_t target = _submitted;
    if (_committed >= target) return true;
    _urgent = true;
    _wake.notify_all();
    // With 5 submitted, 5 attempted and 4 committed, the condition already holds: the call returns
    // false at once, and the retry it made urgent still follows.
    _done.wait(lock, [&] { return _attempted >= target; });
    return _committed >= target;
}

void PreferenceWriter::Run() {
    std::unique_lock lock(_mutex);
    bool failing = false;
    int finalAttempts = 0;
    for (;;) {
        _wake.wait(lock, [&] { return _stop || !_pending.Empty(); });
        if (_pending.Empty()) return; // stopping, and everything is on disk
        if (!_stop && !_urgent)
            _wake.wait_until(lock, _firstPending + (failing ? RETRY_DELAY : COMMIT_DELAY),
                             [&] { return _stop || _urgent; });
        _urgent = false;
        PreferenceChanges batch = std::move(_pending);
        // Moving copies eraseAll rather than clearing it, so without this reset the next batch
        // would erase the table again.
        _pending = {};
        // Read under the same lock as the batch, so submissions arriving during the commit are not
        // counted as covered.
        const uint64_t covers = _submitted;
        lock.unlock();
        const std::string why = Commit(batch);
        const bool ok = why.empty();
        lock.lock();
        _attempted = covers;
        if (ok) {
            _committed = covers;
            if (failing) Log::Warning("preferences: saved again");
            failing = false;
        } else {
            // Kept for the next attempt, with whatever changed meanwhile on top.
            batch.Merge(std::move(_pending));
            _pending = std::move(batch);
            // Restarts the clock, so the next try comes RETRY_DELAY after this failure unless
            // urgency or a stop cuts it short.
            _firstPending = std::chrono::steady_clock::now();
            if (!failing) Log::Error("preferences: cannot save (" + why + "); keeping the changes and retrying");
            failing = true;
            // Counts only failures seen once _stop is set. From then on the delay above is
            // skipped, and tries follow each other directly.
            if (_stop && ++finalAttempts >= FINAL_ATTEMPTS) {
                Log::Error("preferences: giving up at exit; the last changes are not saved");
                _pending = {};
                // Lets a waiting Flush end; it returns false because _committed stays behind.
                _attempted = _submitted;
                _done.notify_all();
                return;
            }
        }
        _done.notify_all();
    }
}

bool PreferenceWriter::Step(sqlite3_stmt* statement) {
    const bool ok = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    // Drops the pointers Bind stored, before the batch that owns the text goes away.
    sqlite3_clear_bindings(statement);
    return ok;
}

std::string PreferenceWriter::Commit(const PreferenceChanges& changes) {
    // IMMEDIATE takes the write lock up front, so a competing writer is met here, before any
    // change, and there is nothing to roll back.
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(_db);
    bool ok = !changes.eraseAll || Step(_deleteAll);
    for (auto it = changes.keys.begin(); ok && it != changes.keys.end(); ++it) {
        const auto& [key, value] = *it;
        if (value) {
            Bind(_put, key, *value);
            ok = Step(_put);
        } else {
            sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = Step(_delete);
        }
    }
    if (ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return {};
    std::string why = sqlite3_errmsg(_db); // before the rollback replaces it
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // An empty result means success to Run, so a failure must carry some text.
    return why.empty() ? "unknown error" : why;
}

} // namespace engine
