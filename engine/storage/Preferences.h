#pragma once
// The persistent preference store: integers, floats and text by key, in SQLite.
//
// Every Set runs as its own autocommit statement on a WAL database with
// synchronous=FULL, so a value is on disk when the call returns and a crash or kill
// at any moment leaves either the old or the new value, never a torn store. That
// costs one fsync per write; the game writes on user actions, not per frame, so we
// keep the simple guarantee instead of batching. Save() stays for the game's calls.
//
// Bad saved data never stops the game: a value of another type or one that cannot be
// read comes back as the caller's default with one log line, and a database file that
// is not a readable store is kept aside under a new name and replaced by a fresh one.
// Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Preferences {
public:
    static constexpr const char* FILE_NAME = "preferences.db";

    // Opens or creates <folder>/preferences.db, creating the folder when missing.
    // When the folder cannot be used the store lives in memory for this run (one log line).
    explicit Preferences(const std::filesystem::path& folder);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    // NaN cannot be stored (SQLite turns it into NULL); it is refused with a log line.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every write is already durable; kept so game code can say where it expects a save.
    void Save() {}

    // The database file; empty when the store fell back to memory.
    const std::filesystem::path& File() const { return _file; }

private:
    // Stored in the type column; part of the file format.
    enum class ValueType : int { Int = 1, Float = 2, Text = 3 };

    enum class OpenResult { Ok, Unusable, Corrupt };
    OpenResult Open(const std::string& target);
    void Close();
    void SetAside();
    bool Write(std::string_view key, ValueType type, sqlite3_stmt* bound);
    // Positions _get on the row of key; false when absent or of another type (logged).
    bool Find(std::string_view key, ValueType wanted) const;
    void LogSqlError(std::string_view action, std::string_view key) const;

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
};

} // namespace engine
