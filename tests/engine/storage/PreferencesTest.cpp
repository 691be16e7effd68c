/*
 * Drives a key/value store kept in an SQLite file, both through its own calls and through raw SQL
 * and file edits made behind its back. The usual path is: build a store in a fresh temporary
 * folder, change it, let it go out of scope or call Flush so the changes reach preferences.db,
 * then look again through a second store or a separate connection. Log output is part of what is
 * checked, so a LogCapture starts just before the step whose lines are counted. In the failure
 * tests the store must remain usable, if need be from memory alone.
 */
#include "engine/storage/Preferences.h"

#include "engine/log/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

namespace engine {
namespace {

using test::TempFolder;

// Runs raw SQL against a store file, as a damaged or hand-edited file would look.
void RawSql(const std::filesystem::path& file, const std::string& sql) {
    // The error text is copied before sqlite3_free releases it, and the connection is closed
    // before the assertion, because a failing ASSERT returns at once and would skip both. That
    // return leaves this helper only; the calling test runs on with the failure recorded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The empty braces become the end-of-stream iterator. Binary mode keeps the bytes exact for
// comparison, and a file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Finds damaged stores by the prefix of their new name. A companion ending in "-wal" is skipped,
// so one store set aside together with its write-ahead log still counts as one.
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("preferences.db.corrupt-") &&
            !entry.path().string().ends_with("-wal"))
            found.push_back(entry.path());
    return found;
}

TEST(Preferences, ValuesSurviveReopening) {
    TempFolder folder;
    // The explicit length matters: built from the literal alone, the string would stop at the NUL
    // and hold just "a", and the test would prove nothing about embedded NULs.
    const std::string withNul("a\0b", 3);
    {
        // The inner scope destroys this store before the second one opens, so the values checked
        // below must have come from the file.
        Preferences prefs(folder.Path());
        prefs.SetInt("level", 7);
        prefs.SetInt("min", std::numeric_limits<int>::min());
        prefs.SetFloat("volume", 0.1f);
        prefs.SetFloat("far", -3.0e38f);
        prefs.SetString("name", "Zoë 選手");
        prefs.SetString("nul", withNul);
        // A key that would end a quoted SQL string and drop the table if it were pasted into the
        // statement text. It has to come back as an ordinary key, with the other values intact.
        prefs.SetString("'; DROP TABLE preferences; --", "x");
        prefs.SetInt("level", 8); // overwrite keeps one value
    }
    Preferences prefs(folder.Path());
    EXPECT_EQ(prefs.File(), folder.Path() / "preferences.db");
    EXPECT_EQ(prefs.GetInt("level"), 8);
    EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetFloat("volume"), 0.1f); // exact: a float survives the double column
    EXPECT_EQ(prefs.GetFloat("far"), -3.0e38f);
    EXPECT_EQ(prefs.GetString("name"), "Zoë 選手");
    EXPECT_EQ(prefs.GetString("nul"), withNul);
    EXPECT_EQ(prefs.GetString("'; DROP TABLE preferences; --"), "x");
}

TEST(Preferences, DeleteOneAndAll) {
    TempFolder folder;
    Preferences prefs(folder.Path());
    prefs.SetInt("a", 1);
    prefs.SetString("b", "two");
    prefs.SetFloat("c", 3);
    EXPECT_TRUE(prefs.HasKey("a"));
    prefs.DeleteKey("a");
    // Deleting a key that was never stored must be harmless and leave the other keys alone.
    prefs.DeleteKey("never-set");
    EXPECT_FALSE(prefs.HasKey("a"));
    // The default of -1 tells a deleted key apart from one that still holds 1 or was merely reset
    // to 0.
    EXPECT_EQ(prefs.GetInt("a", -1), -1);
    EXPECT_TRUE(prefs.HasKey("b"));
    prefs.DeleteAll();
    prefs.Save();
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(prefs.HasKey("c"));
    prefs.SetInt("a", 5); // the store stays usable after clearing
    ASSERT_TRUE(prefs.Flush());
    // The temporary store opens the file while prefs is still alive, so the 5 has to be on disk
    // already. That is why the Flush above is asserted first.
    EXPECT_EQ(Preferences(folder.Path()).GetInt("a"), 5);
}

// A saved value that is missing, of another type or damaged reads as the default.
using Prepare = std::function<void(Preferences&, const std::filesystem::path& file)>;
using ReadsDefault = std::function<bool(const Preferences&)>;

// These three readers share the key "k" and use defaults that no case below stores. Getting -7,
// -2.5 or "fallback" back therefore means that the default was really used.
const ReadsDefault AS_INT = [](const Preferences& p) { return p.GetInt("k", -7) == -7; };
const ReadsDefault AS_FLOAT = [](const Preferences& p) { return p.GetFloat("k", -2.5f) == -2.5f; };
const ReadsDefault AS_TEXT = [](const Preferences& p) { return p.GetString("k", "fallback") == "fallback"; };

// The SQL is captured by value because the returned function runs long after this argument is
// gone. It runs while the case's first store is open, which has already created the table.
Prepare Sql(std::string sql) {
    return [sql](Preferences&, const std::filesystem::path& file) { RawSql(file, sql); };
}

struct SavedValueCase {
    const char* name;
    Prepare prepare;
    ReadsDefault read;
    // Number of lines the read must log: 0 when the key is simply absent, 1 when something is
    // stored under it that cannot be used.
    size_t logLines;
};

TEST(Preferences, UnreadableValuesReadAsDefault) {
    // In the raw inserts the second column is the type tag, with 1 for int, 2 for float and 3 for
    // text, so each row contradicts its own tag or, with 9, has an unknown one. The out-of-range
    // integer is 2^40, whose low 32 bits are all zero: a plain narrowing would quietly return 0
    // instead of the default -7.
    const SavedValueCase cases[] = {
        {"missing", [](Preferences&, const auto&) {}, AS_INT, 0},
        {"deleted", [](Preferences& p, const auto&) { p.SetInt("k", 12); p.DeleteKey("k"); }, AS_TEXT, 0},
        {"text read as int", [](Preferences& p, const auto&) { p.SetString("k", "12"); }, AS_INT, 1},
        {"float read as int", [](Preferences& p, const auto&) { p.SetFloat("k", 12.0f); }, AS_INT, 1},
        {"int read as float", [](Preferences& p, const auto&) { p.SetInt("k", 12); }, AS_FLOAT, 1},
        {"int read as text", [](Preferences& p, const auto&) { p.SetInt("k", 12); }, AS_TEXT, 1},
        {"garbage integer", Sql("INSERT INTO preferences VALUES ('k', 1, 'abc')"), AS_INT, 1},
        {"integer out of range", Sql("INSERT INTO preferences VALUES ('k', 1, 1099511627776)"), AS_INT, 1},
        {"blob as float", Sql("INSERT INTO preferences VALUES ('k', 2, x'0102')"), AS_FLOAT, 1},
        {"null text", Sql("INSERT INTO preferences VALUES ('k', 3, NULL)"), AS_TEXT, 1},
        {"number as text", Sql("INSERT INTO preferences VALUES ('k', 3, 42)"), AS_TEXT, 1},
        {"unknown type", Sql("INSERT INTO preferences VALUES ('k', 9, 'x')"), AS_TEXT, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        {
            // Closing this store at the end of the block writes out what the case prepared; the
            // read below then goes through a store loaded from the file.
            Preferences prefs(folder.Path());
            c.prepare(prefs, folder.Path() / "preferences.db");
        }
        const Preferences prefs(folder.Path());
        // Capture starts after the store has opened, so the count covers the read alone.
        LogCapture log;
        EXPECT_TRUE(c.read(prefs));
        // This has to be fatal, since front() below would be undefined on an empty list of lines.
        ASSERT_EQ(log.Lines().size(), c.logLines);
        if (c.logLines) {
            EXPECT_TRUE(log.Contains("'k'")) << log.Lines().front().text;
        }
    }
}

// SQLite turns a bound NaN into NULL, which would read back as damaged, so the value is refused
// when set and the earlier 2.0 stays. Infinity has no such problem and is stored as it is.
TEST(Preferences, NaNIsRefusedAndTheOldValueKept) {
    TempFolder folder;
    Preferences prefs(folder.Path());
    prefs.SetFloat("speed", 2.0f);
    LogCapture log;
    prefs.SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(log.Count("NaN"), 1u);
    EXPECT_EQ(prefs.GetFloat("speed"), 2.0f);
    prefs.SetFloat("big", std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.GetFloat("big"), std::numeric_limits<float>::infinity());
}

// A file that is not a readable store is kept aside and replaced by an empty one.
struct CorruptFileCase {
    const char* name;
    // Receives a path where nothing exists yet, so each case has to create the file as well as
    // spoil it.
    std::function<void(const std::filesystem::path& file)> damage;
};

TEST(Preferences, CorruptFileIsSetAsideAndReplaced) {
    const CorruptFileCase cases[] = {
        {"text file", [](const auto& f) { std::ofstream(f) << "this is not a database, just some text\n"; }},
        {"random bytes", [](const auto& f) {
             std::ofstream out(f, std::ios::binary);
             // A fixed pattern rather than random numbers, so a failure repeats exactly. The bytes
             // begin 0, 239, 222, which is not an SQLite header.
             for (int i = 0; i < 8192; ++i) out.put(static_cast<char>((i * 7919) & 0xff));
         }},
        {"another program's database", [](const auto& f) {
             // This is a sound SQLite file with a table of the right name but other columns, so
             // checking the header or the table name alone would accept it.
             RawSql(f, "CREATE TABLE preferences (name TEXT, data BLOB); INSERT INTO preferences VALUES ('a', 'b')");
         }},
        {"damaged page", [](const auto& f) {
             { Preferences schema(f.parent_path()); }
             // One transaction, so the 400 rows cost one sync rather than 400.
             RawSql(f, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399) "
                       "INSERT INTO preferences SELECT 'key' || i, 3, printf('%.200c', 'v') FROM n");
             // Overwrite the middle of the file with garbage behind an intact header.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // Writing starts at byte 4196 and covers 12288 bytes. The 400 rows of 200 characters
             // make the file over 80000 bytes long, so the garbage lands well inside it and the
             // start of the file still looks valid.
             io.seekp(4096 + 100);
             for (int i = 0; i < 3 * 4096; ++i) io.put(static_cast<char>(0xA5));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto file = folder.Path() / "preferences.db";
        c.damage(file);
        // The bytes must be read before the store is constructed, because the constructor moves
        // this file away and puts a new one in its place.
        std::string before = ReadAll(file);
        LogCapture log;
        Preferences prefs(folder.Path());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Contains("kept as")) << log.Lines()[0].text;
        auto aside = AsideFiles(folder.Path());
        // Fatal because aside[0] is used next. The comparison after it is a plain boolean, which
        // keeps a failure from printing the whole binary file.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadAll(aside[0]) == before) << "the file set aside differs from the original";
        EXPECT_EQ(prefs.File(), file);
        // The damaged-page case did store "key1", so this shows that the replacement starts empty
        // and no rows are carried over.
        EXPECT_FALSE(prefs.HasKey("key1"));
        prefs.SetInt("fresh", 1);
        ASSERT_TRUE(prefs.Flush());
        EXPECT_EQ(Preferences(folder.Path()).GetInt("fresh"), 1);
    }
}

// SQLite treats a zero-length file as a new database, so this must not be taken for corruption:
// nothing is logged and nothing is set aside.
TEST(Preferences, EmptyFileIsAnEmptyStore) {
    TempFolder folder;
    std::ofstream(folder.Path() / "preferences.db").close();
    LogCapture log;
    Preferences prefs(folder.Path());
    prefs.SetInt("a", 1);
    EXPECT_EQ(prefs.GetInt("a"), 1);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(AsideFiles(folder.Path()).empty());
}

TEST(Preferences, UnusableFolderFallsBackToMemory) {
    TempFolder folder;
    std::ofstream(folder.Path() / "plain-file") << "x";
    LogCapture log;
    // A directory cannot be created beneath a regular file, whichever user runs the test;
    // permission bits would not stop root. The empty File() below is how the store shows that it
    // has no file behind it.
    Preferences prefs(folder.Path() / "plain-file" / "data");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(prefs.File().empty());
    prefs.SetString("still", "works");
    EXPECT_EQ(prefs.GetString("still"), "works");
}

// What another process sees in the file: a fresh connection, not the store's own copy.
std::optional<int> OnDisk(const std::filesystem::path& file, const std::string& key) {
    // Gives nullopt when the file, the table or the row is missing, and also when the database is
    // locked. Read-only mode keeps the check from creating a file. The statement is finalized
    // before the close, because sqlite3_close refuses while one is open; both calls accept null,
    // so the failure paths need no branch.
    sqlite3* db = nullptr;
    std::optional<int> value;
    sqlite3_stmt* read = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &read, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(read, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(read) == SQLITE_ROW) value = sqlite3_column_int(read, 0);
    }
    sqlite3_finalize(read);
    sqlite3_close(db);
    return value;
}

// Regression: every basket's write waited for another process's lock on the database,
// freezing frames for seconds and then dropping the value.
TEST(Preferences, WritesNeverWaitForALockedDatabase) {
    TempFolder folder;
    Preferences prefs(folder.Path());
    const auto file = folder.Path() / "preferences.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // An exclusive transaction blocks other writers until it ends. That it can begin at all shows
    // that the open store holds no lock while idle.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    for (int money = 10; money <= 50; money += 10) prefs.SetInt("money", money);
    EXPECT_EQ(prefs.GetInt("money"), 50);
    // The commit is refused while the lock is held; the change stays pending, not dropped.
    EXPECT_FALSE(prefs.Flush());
    EXPECT_EQ(log.Count("cannot save"), 1u);
    EXPECT_EQ(prefs.GetInt("money"), 50);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // One flush now has to carry both the new level and the money left over from the refused
    // commit, so the file ends with 50 and 2.
    prefs.SetInt("level", 2);
    EXPECT_TRUE(prefs.Flush());
    EXPECT_EQ(OnDisk(file, "money"), 50);
    EXPECT_EQ(OnDisk(file, "level"), 2);
}

TEST(Preferences, GroupedWritesReachTheDiskWhenTheGroupEnds) {
    TempFolder folder;
    Preferences prefs(folder.Path());
    const auto file = folder.Path() / "preferences.db";
    prefs.SetInt("money", 100);
    {
        // The group lasts as long as this object, so it needs a name: an unnamed result would be
        // destroyed at once and end the group before the first write.
        auto purchase = prefs.GroupWrites();
        prefs.SetInt("money", 40);
        {
            auto inner = prefs.GroupWrites(); // nested groups end with the outermost
            prefs.SetInt("upgrade", 3);
        }
        EXPECT_EQ(prefs.GetInt("upgrade"), 3); // reads see a group's writes at once
        // Flush succeeds inside a group but holds the group's writes back. The disk shows the 100
        // set before it and no upgrade at all, so a half-finished purchase cannot be saved.
        ASSERT_TRUE(prefs.Flush());
        EXPECT_EQ(OnDisk(file, "money"), 100);
        EXPECT_EQ(OnDisk(file, "upgrade"), std::nullopt);
    }
    // With the outer guard gone, 40 and 3 are both released to this flush.
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(OnDisk(file, "money"), 40);
    EXPECT_EQ(OnDisk(file, "upgrade"), 3);
}

// Regression: a store path naming a FIFO, or a huge file, was opened and read like a store.
TEST(Preferences, StoreThatIsNoRegularSmallFileIsLeftAlone) {
    // Opening a FIFO for reading normally blocks until a writer appears, so a store that opened it
    // before checking its type could hang here. The other file is one byte over the limit, the
    // smallest size that must be refused.
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
        {"fifo", [](const auto& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
        {"too large", [](const auto& f) {
             std::ofstream(f).close();
             std::filesystem::resize_file(f, Preferences::MAX_FILE_BYTES + 1);
         }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const auto file = folder.Path() / "preferences.db";
        make(file);
        // The type is noted beforehand so the end of the loop can show that the path was neither
        // replaced nor renamed. Unlike a corrupt store, such a file is not set aside.
        const auto status = std::filesystem::status(file);
        LogCapture log;
        Preferences prefs(folder.Path());
        ASSERT_EQ(log.Lines().size(), 1u);
        // Wrapping the literal in std::string compares the text; two char pointers would compare
        // addresses.
        EXPECT_TRUE(log.Contains(name == std::string("fifo") ? "not a regular file" : "larger than 64 MiB"))
            << log.Lines()[0].text;
        EXPECT_TRUE(prefs.InMemoryOnly());
        prefs.SetInt("a", 1);
        EXPECT_EQ(prefs.GetInt("a"), 1);
        EXPECT_EQ(std::filesystem::status(file).type(), status.type());
        EXPECT_TRUE(AsideFiles(folder.Path()).empty());
    }
}

} // namespace
} // namespace engine
