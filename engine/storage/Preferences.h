#pragma once
// The persistent preference store: integers, floats and text by key, in SQLite.
//
// Reads and writes work on an in-memory copy loaded at start-up, so no call waits on the
// disk; a writer thread commits the changes in batches (PreferenceWriter.h). The promises:
//  - a crash or kill at any moment leaves a store that opens, holding for each key a value
//    that was written (WAL database, synchronous=FULL, one transaction per batch);
//  - writes made inside one Group land on disk together or not at all (money with the
//    purchase it paid for);
//  - a kill loses at most the writes of the last PreferenceWriter::COMMIT_DELAY (0.1 s)
//    plus one commit; Flush() waits until everything written is on disk.
// The alternative, one synchronous commit per Set, costs an fsync per call and freezes the
// frame whenever another process holds the database.
//
// Bad saved data never stops the game: a value of another type or one that cannot be
// read comes back as the caller's default with one log line, and a database file that
// is not a readable store is kept aside under a new name and replaced by a fresh one.
// Main thread only.
#include "engine/storage/PreferenceWriter.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;

namespace engine {

class Preferences {
public:
    static constexpr const char* FILE_NAME = "preferences.db";
    // A store larger than this, or one that is not a regular file, is left alone.
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

    // Opens or creates <folder>/preferences.db, creating the folder when missing.
    // When the folder cannot be used the store lives in memory for this run (one log line).
    explicit Preferences(const std::filesystem::path& folder);
    // Commits what is pending and waits for it.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Writes made while a Group is alive are handed to the disk together when the outermost
    // one ends. Reads see them at once.
    //     { auto group = prefs.GroupWrites(); prefs.SetInt("money", m - price); prefs.SetInt("level", 3); }
    class Group {
    public:
        Group(Group&& other) noexcept : _owner(std::exchange(other._owner, nullptr)) {}
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
        Group& operator=(Group&&) = delete;

    private:
        friend class Preferences;
        explicit Group(Preferences& owner);
        Preferences* _owner;
    };
    [[nodiscard]] Group GroupWrites() { return Group(*this); }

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
    // Starts a commit of the writes so far without waiting for it (the game's save points).
    void Save();
    // Waits until every write so far is on disk; false when the disk refused it (logged).
    // For exits and tests: a frame never calls it.
    bool Flush();

    // The database file; empty when the store fell back to memory.
    const std::filesystem::path& File() const { return _file; }
    bool InMemoryOnly() const { return !_writer; }

private:
    // Stored in the type column; part of the file format.
    enum class ValueType : int { Int = 1, Float = 2, Text = 3 };

    enum class OpenResult { Ok, Unusable, Corrupt };
    OpenResult Open(const std::string& target);
    bool Load();
    void SetAside();
    void Change(std::string_view key, std::optional<StoredValue> value);
    // To the writer, or into the open group.
    void Submit(PreferenceChanges&& changes);
    // The stored value of key when it holds wanted; nullptr when absent or of another type (logged).
    const StoredValue* Find(std::string_view key, ValueType wanted) const;

    std::filesystem::path _file;
    sqlite3* _db = nullptr; // only while opening; then the writer owns it
    std::map<std::string, StoredValue, std::less<>> _values;
    PreferenceChanges _group; // writes of the open groups
    int _groupDepth = 0;
    bool _saveAfterGroup = false; // Save() was called inside the open groups
    std::unique_ptr<PreferenceWriter> _writer; // null: the store lives in memory
};

} // namespace engine
