#pragma once
// The preference store's disk side (internal to Preferences): a thread that owns the SQLite
// connection and commits what the main thread changed, in batches.
//
// Changes wait at most COMMIT_DELAY before a commit starts, and everything pending then goes
// in one transaction, so a kill loses at most the last COMMIT_DELAY plus one commit of
// progress, and changes submitted together always land together. A key changed twice before
// a commit is written once, so a busy game never queues more than one change per key. When
// the disk refuses a commit (another process holds the database, the disk is full) the batch
// stays pending and is retried; the game never waits for it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A stored value as the file holds it. Part of the file format: type is the type column
// (1 integer, 2 float, 3 text) and storage SQLite's class of the value column.
struct StoredValue {
    enum class Storage : int { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
    int type = 0;
    Storage storage = Storage::Null;
    long long integer = 0;
    double real = 0.0;
    std::string text;
};

// What changed since the last commit: a key maps to its new value, or to nothing when deleted.
struct PreferenceChanges {
    bool eraseAll = false; // applied before the keys
    std::map<std::string, std::optional<StoredValue>, std::less<>> keys;

    bool Empty() const { return !eraseAll && keys.empty(); }
    // Adds later on top of this, as if both had been applied in order.
    void Merge(PreferenceChanges&& later);
};

class PreferenceWriter {
public:
    static constexpr std::chrono::milliseconds COMMIT_DELAY{100};

    // Takes over db (open, checked, in WAL mode); closes it when destroyed.
    explicit PreferenceWriter(sqlite3* db);
    // Commits what is pending, then stops.
    ~PreferenceWriter();
    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    // Never blocks on the disk.
    void Submit(PreferenceChanges&& changes);
    // Starts a commit of what is pending now instead of after COMMIT_DELAY; does not wait.
    void CommitSoon();
    // Waits until what was submitted before the call is on disk, or a commit attempt of it
    // failed (false). For exits and tests, never for frames.
    bool Flush();

private:
    void Run();
    // Empty on success, else SQLite's reason; a refused commit changes nothing.
    std::string Commit(const PreferenceChanges& changes);
    bool Step(sqlite3_stmt* statement);

    sqlite3* _db;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;

    std::mutex _mutex;
    std::condition_variable _wake; // to the writer: changes, urgency or stop
    std::condition_variable _done; // to Flush: a commit attempt finished
    PreferenceChanges _pending;
    std::chrono::steady_clock::time_point _firstPending;
    uint64_t _submitted = 0; // submissions so far
    uint64_t _committed = 0; // submissions on disk
    uint64_t _attempted = 0; // submissions a finished commit attempt covered (on disk or not)
    bool _urgent = false;
    bool _stop = false;
    std::thread _thread; // last: starts once everything above exists
};

} // namespace engine
