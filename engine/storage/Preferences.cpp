/*
 * Answers reads from a map in memory and passes changes on to a writer that puts them in SQLite.
 * The constructor checks and opens the database, loads it into the map and then gives the
 * connection to the writer; when a step fails, the map alone serves the run. Setters and deletes
 * update the map first and then go through Submit, which sends them to the writer or holds them
 * while a Group is open. The last open Group to end hands the held changes over as one batch.
 */
#include "engine/storage/Preferences.h"

#include "engine/log/Log.h"
#include "engine/storage/BoundedFile.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {
namespace {

// The value column has no declared type, so SQLite keeps what is bound without converting it, and
// Load can compare the real storage class with the type column. IF NOT EXISTS leaves an existing
// table untouched, whatever its columns, which is why Open tests the shape before running this.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";

// Takes a plain int because the number can come straight from the database file and need not be a
// ValueType.
const char* TypeName(int type) {
    switch (type) {
    case 1: return "an integer";
    case 2: return "a float";
    case 3: return "text";
    }
    return "an unknown type";
}

std::string Quoted(std::string_view key) {
    std::string quoted;
    quoted.reserve(key.size() + 2);
    quoted.append(1, '\'').append(key).append(1, '\'');
    return quoted;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string TimestampSuffix() {
    auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

} // namespace

Preferences::Preferences(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    _file = folder / FILE_NAME;
    // This has to come before Open, which would create a missing file and could write to an
    // existing one.
    if (std::string why = CheckBoundedFile(_file, MAX_FILE_BYTES); !why.empty()) {
        // Not ours to replace: it may be someone's large store or a path they pointed here.
        Log::Error("preferences: " + _file.string() + " is " + why + "; values are kept in memory for this run");
        _file.clear();
        return;
    }
    OpenResult result = Open(_file.string());
    if (result == OpenResult::Corrupt) {
        // The file is not a store we can read: keep it for inspection, start over.
        SetAside();
        // One retry on the emptied path. If this also ends in Corrupt or Unusable, the code below
        // falls back to memory.
        result = Open(_file.string());
    }
    // Load must finish before the writer takes the connection. The exchange leaves _db null, so
    // the handle has one owner from here on.
    if (result == OpenResult::Ok && Load()) {
        _writer = std::make_unique<PreferenceWriter>(std::exchange(_db, nullptr));
        return;
    }
    // Reached with a null _db after a failed Open, which sqlite3_close accepts, or with a live one
    // after a failed Load. Load may have stopped halfway, so the map is emptied rather than left
    // with part of the store.
    sqlite3_close(_db);
    _db = nullptr;
    _values.clear();
    Log::Error("preferences: cannot open " + _file.string() + "; values are kept in memory for this run");
    _file.clear();
}

// The writer commits what is pending before it stops; an open group is handed over first.
Preferences::~Preferences() {
    if (_groupDepth > 0 && _writer) _writer->Submit(std::move(_group));
}

Preferences::OpenResult Preferences::Open(const std::string& target) {
    auto close = [this] {
        sqlite3_close(_db);
        _db = nullptr;
    };
    // SQLite usually hands back a handle even when opening fails, so the failure path has to close
    // it too.
    if (sqlite3_open_v2(target.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        close();
        return OpenResult::Unusable;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 2000); // another process holding the store delays start-up, not fails it
    // Only damage is a reason to set the file aside; a locked, read-only or full disk
    // leaves it alone and the run goes on in memory.
    auto failure = [&] {
        // Extended codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
        // The code is read before close(), since the handle is gone afterwards.
        int code = sqlite3_errcode(_db) & 0xff;
        close();
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? OpenResult::Corrupt : OpenResult::Unusable;
    };
    // Checks first, read-only, so a file set aside is byte for byte what we found.
    // quick_check is the first read: a non-database file fails with NOTADB, damaged
    // pages behind a good header give a report other than "ok".
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    // The text belongs to the statement, so it is compared before the finalize. The && keeps the
    // column from being read unless the step produced a row.
    bool intact = rc == SQLITE_ROW &&
                  std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (rc == SQLITE_ROW && !intact) {
        close();
        return OpenResult::Corrupt;
    }
    // No row came back, so the connection's error code decides between damage and a file that
    // merely cannot be used now.
    if (!intact) return failure();
    // A database with a preferences table of another shape is not ours either.
    sqlite3_stmt* shape = nullptr;
    rc = sqlite3_prepare_v2(_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'preferences'", -1,
                            &shape, nullptr);
    bool exists = rc == SQLITE_OK && sqlite3_step(shape) == SQLITE_ROW && sqlite3_column_int(shape, 0) > 0;
    sqlite3_finalize(shape);
    if (exists) {
        // Preparing is enough: SQLite resolves column names at that point, so a missing column
        // fails here without a row being read. On failure shape is set to null, which
        // sqlite3_finalize accepts.
        rc = sqlite3_prepare_v2(_db, "SELECT key, type, value FROM preferences LIMIT 0", -1, &shape, nullptr);
        sqlite3_finalize(shape);
        if (rc != SQLITE_OK) {
            close();
            return OpenResult::Corrupt;
        }
    }
    // WAL mode is recorded in the database file, so it is set only after the checks have passed.
    // The synchronous setting belongs to the connection and stays with it when the writer takes
    // over.
    if (!Exec(_db, "PRAGMA journal_mode=WAL") || !Exec(_db, "PRAGMA synchronous=FULL")) return failure();
    return Exec(_db, SCHEMA) ? OpenResult::Ok : failure();
}

// Fills _values from the table. Rows with odd types or storage are loaded as they are; Find and
// the getters judge them when a key is asked for, so one bad row does not cost the others.
bool Preferences::Load() {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, type, value FROM preferences", -1, &all, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        StoredValue value;
        value.type = sqlite3_column_int(all, 1);
        // The column's type is read before its value, because SQLite's conversions can make a
        // later type query meaningless. The cast relies on the Storage enumerators having SQLite's
        // own type codes.
        value.storage = static_cast<StoredValue::Storage>(sqlite3_column_type(all, 2));
        value.integer = sqlite3_column_int64(all, 2);
        value.real = sqlite3_column_double(all, 2);
        if (value.storage == StoredValue::Storage::Text || value.storage == StoredValue::Storage::Blob) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
            // The length comes from SQLite and not from a terminator, so text containing zero
            // bytes survives. It is asked for after column_text, so it counts the UTF-8 form.
            value.text.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(all, 2)));
        }
        _values.insert_or_assign(std::string(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(all, 0))),
                                 std::move(value));
    }
    sqlite3_finalize(all);
    // A loop that ended on anything but SQLITE_DONE read only part of the table.
    return rc == SQLITE_DONE;
}

void Preferences::SetAside() {
    std::error_code error;
    std::filesystem::path aside = _file;
    aside += ".corrupt-" + TimestampSuffix();
    std::filesystem::rename(_file, aside, error);
    if (error) {
        Log::Error("preferences: " + _file.string() + " is unreadable and cannot be moved aside (" + error.message() +
                   ")");
        std::filesystem::remove(_file, error);
    } else {
        Log::Error("preferences: " + _file.string() + " is unreadable; kept as " + aside.string() +
                   " and starting with an empty store");
    }
    // The write-ahead log belongs to the old file; the shared-memory index is rebuilt.
    std::filesystem::path wal = _file, walAside = aside;
    wal += "-wal";
    walAside += "-wal";
    // SQLite finds a log by the database name plus "-wal", so the log is renamed to match the kept
    // file. Left in place, it would sit beside the new database under that database's log name.
    if (std::filesystem::exists(wal, error)) std::filesystem::rename(wal, walAside, error);
    std::filesystem::path shm = _file;
    shm += "-shm";
    std::filesystem::remove(shm, error);
}

Preferences::Group::Group(Preferences& owner) : _owner(&owner) { ++owner._groupDepth; }

Preferences::Group::~Group() {
    // A moved-from Group has no owner and does nothing. With two nested groups, the inner one
    // takes the depth from 2 to 1 and returns; the outer one reaches 0 and goes on.
    if (!_owner || --_owner->_groupDepth > 0) return;
    // Submitted before the delayed Save, so that the commit it asks for includes the group. The
    // exchange leaves an empty batch for the next group.
    if (_owner->_writer) _owner->_writer->Submit(std::exchange(_owner->_group, {}));
    if (std::exchange(_owner->_saveAfterGroup, false)) _owner->Save();
}

// The pointer leads into _values, so it is good until that key is erased or the map is cleared.
const StoredValue* Preferences::Find(std::string_view key, ValueType wanted) const {
    auto it = _values.find(key);
    if (it == _values.end()) return nullptr;
    if (it->second.type != static_cast<int>(wanted)) {
        Log::Warning("preferences: " + Quoted(key) + " holds " + TypeName(it->second.type) + ", not " +
                     TypeName(static_cast<int>(wanted)) + "; using the default");
        return nullptr;
    }
    return &it->second;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const StoredValue* value = Find(key, ValueType::Int);
    if (!value) return defaultValue;
    // A stored 3000000000 is a valid SQLite integer but does not fit a 32-bit int; it gives the
    // default instead of a wrapped number.
    if (value->storage == StoredValue::Storage::Integer && value->integer >= std::numeric_limits<int>::min() &&
        value->integer <= std::numeric_limits<int>::max())
        return static_cast<int>(value->integer);
    Log::Warning("preferences: " + Quoted(key) + " holds an unreadable integer; using the default");
    return defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const StoredValue* value = Find(key, ValueType::Float);
    if (!value) return defaultValue;
    // Integer storage is accepted as well, because Load fills real for each row, whatever its
    // storage.
    if (value->storage == StoredValue::Storage::Real || value->storage == StoredValue::Storage::Integer)
        return static_cast<float>(value->real);
    Log::Warning("preferences: " + Quoted(key) + " holds an unreadable float; using the default");
    return defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const StoredValue* value = Find(key, ValueType::Text);
    if (!value) return std::string(defaultValue);
    // A blob is refused here even though Load copied its bytes.
    if (value->storage == StoredValue::Storage::Text) return value->text;
    Log::Warning("preferences: " + Quoted(key) + " holds unreadable text; using the default");
    return std::string(defaultValue);
}

void Preferences::Submit(PreferenceChanges&& changes) {
    // Without a writer the change is dropped here; the map already holds it.
    if (!_writer) return;
    if (_groupDepth > 0)
        _group.Merge(std::move(changes));
    else
        _writer->Submit(std::move(changes));
}

void Preferences::Change(std::string_view key, std::optional<StoredValue> value) {
    // The map gets a copy because the original is moved into the change set below. An empty value
    // means delete, and it is submitted even when the key is not in the map.
    if (value)
        _values.insert_or_assign(std::string(key), *value);
    else if (auto it = _values.find(key); it != _values.end())
        _values.erase(it);
    PreferenceChanges changes;
    changes.keys.emplace(std::string(key), std::move(value));
    Submit(std::move(changes));
}

void Preferences::SetInt(std::string_view key, int value) {
    // Both number fields are filled, as Load does for a row from disk.
    Change(key, StoredValue{.type = static_cast<int>(ValueType::Int),
                            .storage = StoredValue::Storage::Integer,
                            .integer = value,
                            .real = static_cast<double>(value)});
}

void Preferences::SetFloat(std::string_view key, float value) {
    // Only NaN is stopped; infinities go through.
    if (std::isnan(value)) {
        Log::Warning("preferences: refusing to store NaN under " + Quoted(key));
        return;
    }
    Change(key, StoredValue{.type = static_cast<int>(ValueType::Float),
                            .storage = StoredValue::Storage::Real,
                            .real = static_cast<double>(value)});
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Change(key, StoredValue{.type = static_cast<int>(ValueType::Text),
                            .storage = StoredValue::Storage::Text,
                            .text = std::string(value)});
}

// Looks at the key alone, so it can be true for a value whose type makes a getter return its
// default.
bool Preferences::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void Preferences::DeleteKey(std::string_view key) { Change(key, std::nullopt); }

void Preferences::DeleteAll() {
    _values.clear();
    Submit(PreferenceChanges{.eraseAll = true});
}

void Preferences::Save() {
    if (_groupDepth > 0)
        _saveAfterGroup = true; // the group's writes are not the writer's yet
    else if (_writer)
        _writer->CommitSoon();
}

// Without a writer there is nothing to wait for, and the answer is true.
bool Preferences::Flush() { return !_writer || _writer->Flush(); }

} // namespace engine
