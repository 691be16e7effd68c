// A saved preference store whose row for one key holds anything a damaged or edited file can
// hold (any type tag, any SQLite value): the store opens, every typed read answers, and the
// saved match record is read back as the game reads it.
#include "engine/storage/Preferences.h"
#include "game/network/MatchInfo.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const char* const KEYS[] = {"Money", "nakama.matchInfo", "zone_index", "zone_loop_index", "last_difficulty", ""};

// A store made by the store itself once, removed at exit.
struct Folder {
    Folder() {
        // Memory-backed when the machine has it: the store syncs every commit to disk.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "dribblon-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
        engine::Preferences create(path);
        // The damage goes in through one connection kept open, without syncs of its own:
        // opening and closing one for every input rebuilt the write-ahead log each time.
        if (sqlite3_open((path / engine::Preferences::FILE_NAME).c_str(), &db) != SQLITE_OK) std::abort();
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    }
    ~Folder() {
        sqlite3_close(db);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
    sqlite3* db = nullptr;
};

const Folder* store = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const Folder folder;
    store = &folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = store->path;
    sqlite3* db = store->db;
    FuzzedDataProvider input(data, size);
    const std::string key = input.PickValueInArray(KEYS);
    const int type = input.ConsumeIntegral<int>();
    const int storage = input.ConsumeIntegralInRange(0, 4);
    const std::string value = input.ConsumeRemainingBytesAsString();

    sqlite3_exec(db, "DELETE FROM preferences", nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3)", -1, &put, nullptr);
    sqlite3_bind_text(put, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(put, 2, type);
    switch (storage) {
    case 0: sqlite3_bind_int64(put, 3, int64_t(std::strtoll(value.c_str(), nullptr, 10))); break;
    case 1: sqlite3_bind_double(put, 3, std::strtod(value.c_str(), nullptr)); break;
    case 2: sqlite3_bind_text(put, 3, value.data(), int(value.size()), SQLITE_TRANSIENT); break;
    case 3: sqlite3_bind_blob(put, 3, value.data(), int(value.size()), SQLITE_TRANSIENT); break;
    default: sqlite3_bind_null(put, 3); break;
    }
    sqlite3_step(put);
    sqlite3_finalize(put);

    engine::Preferences prefs(folder);
    (void)prefs.GetInt(key, 7);
    (void)prefs.GetFloat(key, 7.0f);
    (void)prefs.GetString(key, "seven");
    (void)game::MatchInfo::RestoreMatch(prefs);
    return 0;
}
