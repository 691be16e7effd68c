#include "engine/storage/Preferences.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {
namespace {

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";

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

// Resets a statement when leaving scope so a read never holds the database open.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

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
    OpenResult result = Open(_file.string());
    if (result == OpenResult::Ok) return;
    if (result == OpenResult::Corrupt) {
        // The file is not a store we can read: keep it for inspection, start over.
        SetAside();
        if (Open(_file.string()) == OpenResult::Ok) return;
    }
    Log::Error("preferences: cannot open " + _file.string() + "; values are kept in memory for this run");
    _file.clear();
    Open(":memory:");
}

Preferences::~Preferences() { Close(); }

Preferences::OpenResult Preferences::Open(const std::string& target) {
    if (sqlite3_open_v2(target.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Close();
        return OpenResult::Unusable;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 2000); // a second copy of the game on the same folder waits, not fails
    // Only damage is a reason to set the file aside; a locked, read-only or full disk
    // leaves it alone and the run goes on in memory.
    auto failure = [this] {
        int code = sqlite3_errcode(_db) & 0xff;
        Close();
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? OpenResult::Corrupt : OpenResult::Unusable;
    };
    // Checks first, read-only, so a file set aside is byte for byte what we found.
    // quick_check is the first read: a non-database file fails with NOTADB, damaged
    // pages behind a good header give a report other than "ok".
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    bool intact = rc == SQLITE_ROW &&
                  std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (rc == SQLITE_ROW && !intact) {
        Close();
        return OpenResult::Corrupt;
    }
    if (!intact) return failure();
    // A database with a preferences table of another shape is not ours either.
    sqlite3_stmt* shape = nullptr;
    rc = sqlite3_prepare_v2(_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'preferences'", -1,
                            &shape, nullptr);
    bool exists = rc == SQLITE_OK && sqlite3_step(shape) == SQLITE_ROW && sqlite3_column_int(shape, 0) > 0;
    sqlite3_finalize(shape);
    if (exists) {
        rc = sqlite3_prepare_v2(_db, "SELECT key, type, value FROM preferences LIMIT 0", -1, &shape, nullptr);
        sqlite3_finalize(shape);
        if (rc != SQLITE_OK) {
            Close();
            return OpenResult::Corrupt;
        }
    }
    if (!Exec(_db, "PRAGMA journal_mode=WAL") || !Exec(_db, "PRAGMA synchronous=FULL")) return failure();
    bool ok = Exec(_db, SCHEMA) &&
         sqlite3_prepare_v2(_db, "SELECT type, value FROM preferences WHERE key = ?1", -1, &_get, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)", -1, &_put,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(_db, "DELETE FROM preferences WHERE key = ?1", -1, &_delete, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(_db, "DELETE FROM preferences", -1, &_deleteAll, nullptr) == SQLITE_OK;
    return ok ? OpenResult::Ok : failure();
}

void Preferences::Close() {
    for (sqlite3_stmt** statement : {&_get, &_put, &_delete, &_deleteAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(_db);
    _db = nullptr;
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
    if (std::filesystem::exists(wal, error)) std::filesystem::rename(wal, walAside, error);
    std::filesystem::path shm = _file;
    shm += "-shm";
    std::filesystem::remove(shm, error);
}

void Preferences::LogSqlError(std::string_view action, std::string_view key) const {
    Log::Error("preferences: cannot " + std::string(action) + " " + Quoted(key) + ": " + sqlite3_errmsg(_db));
}

bool Preferences::Find(std::string_view key, ValueType wanted) const {
    sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(_get);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        LogSqlError("read", key);
        return false;
    }
    int type = sqlite3_column_int(_get, 0);
    if (type != static_cast<int>(wanted)) {
        Log::Warning("preferences: " + Quoted(key) + " holds " + TypeName(type) + ", not " +
                     TypeName(static_cast<int>(wanted)) + "; using the default");
        return false;
    }
    return true;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    ResetOnExit reset{_get};
    if (!Find(key, ValueType::Int)) return defaultValue;
    if (sqlite3_column_type(_get, 1) == SQLITE_INTEGER) {
        sqlite3_int64 value = sqlite3_column_int64(_get, 1);
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
    }
    Log::Warning("preferences: " + Quoted(key) + " holds an unreadable integer; using the default");
    return defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    ResetOnExit reset{_get};
    if (!Find(key, ValueType::Float)) return defaultValue;
    int column = sqlite3_column_type(_get, 1);
    if (column == SQLITE_FLOAT || column == SQLITE_INTEGER) return static_cast<float>(sqlite3_column_double(_get, 1));
    Log::Warning("preferences: " + Quoted(key) + " holds an unreadable float; using the default");
    return defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    ResetOnExit reset{_get};
    if (!Find(key, ValueType::Text)) return std::string(defaultValue);
    if (sqlite3_column_type(_get, 1) == SQLITE_TEXT) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(_get, 1));
        return std::string(text, static_cast<size_t>(sqlite3_column_bytes(_get, 1)));
    }
    Log::Warning("preferences: " + Quoted(key) + " holds unreadable text; using the default");
    return std::string(defaultValue);
}

bool Preferences::Write(std::string_view key, ValueType type, sqlite3_stmt* bound) {
    ResetOnExit reset{bound};
    sqlite3_bind_text(bound, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(bound, 2, static_cast<int>(type));
    if (sqlite3_step(bound) == SQLITE_DONE) return true;
    LogSqlError("write", key);
    return false;
}

void Preferences::SetInt(std::string_view key, int value) {
    sqlite3_bind_int64(_put, 3, value);
    Write(key, ValueType::Int, _put);
}

void Preferences::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::Warning("preferences: refusing to store NaN under " + Quoted(key));
        sqlite3_clear_bindings(_put);
        return;
    }
    sqlite3_bind_double(_put, 3, static_cast<double>(value));
    Write(key, ValueType::Float, _put);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    sqlite3_bind_text(_put, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    Write(key, ValueType::Text, _put);
}

bool Preferences::HasKey(std::string_view key) const {
    ResetOnExit reset{_get};
    sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(_get) == SQLITE_ROW;
}

void Preferences::DeleteKey(std::string_view key) {
    ResetOnExit reset{_delete};
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(_delete) != SQLITE_DONE) LogSqlError("delete", key);
}

void Preferences::DeleteAll() {
    ResetOnExit reset{_deleteAll};
    if (sqlite3_step(_deleteAll) != SQLITE_DONE) LogSqlError("delete", "every key");
}

} // namespace engine
