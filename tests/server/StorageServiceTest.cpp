// The storage thread: group commit, answers only once durable, and live matches that keep
// ticking while the store is stuck.
#include "tests/server/ServerTestSupport.h"

#include "server/Crypto.h"
#include "server/SqliteStorage.h"
#include "server/StorageService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <sqlite3.h>

namespace servertest {
namespace {

server::UserRecord NewUser(int i) {
    return server::UserRecord{server::NewUuid(), "user_" + std::to_string(i), "", 1, 1, 0, 0};
}

// The answers run on the storage thread right after the commit, and read through a second
// connection, which sees only committed rows: an answer sent early would find nothing.
TEST(StorageServiceTest, QueuedLoginsShareOneCommitAndAnswerOnlyOnceDurable) {
    TempDir dir;
    std::string path = (dir.Path() / "dribblon.db").string();
    std::string error;
    server::StorageService service(server::SqliteStorage::Open(path, error));
    auto reader = server::SqliteStorage::Open(path, error);
    ASSERT_TRUE(reader) << error;

    // Hold the storage thread in its first batch while the logins queue up behind it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    service.Run([released](server::Storage&) { released.wait(); });
    const int LOGINS = 100;
    std::atomic<int> durable{0};
    std::promise<void> allAnswered;
    std::atomic<int> answered{0};
    auto immediately = [](std::function<void()> task) { task(); };
    for (int i = 0; i < LOGINS; ++i) {
        std::string device = "device-batch-" + std::to_string(i);
        service.Run<server::StoreResult>(
            [i, device](server::Storage& s) { return s.CreateUserWithDevice(NewUser(i), device); }, immediately,
            [&, device](std::optional<server::StoreResult> result) {
                durable += result == server::StoreResult::Ok && reader->FindUserByDevice(device) ? 1 : 0;
                if (++answered == LOGINS)
                    allAnswered.set_value();
            });
    }
    release.set_value();
    allAnswered.get_future().wait();
    EXPECT_EQ(durable, LOGINS);
    auto stats = service.Counts();
    EXPECT_EQ(stats.jobs, uint64_t(LOGINS + 1));
    EXPECT_LE(stats.batches, 2u) << "the queued logins share a commit";
}

// A fresh database and one a restarted server opens again both flush the log beside the
// writer, and what was answered is there for the next process.
TEST(StorageServiceTest, LoginsAnsweredBeforeARestartAreThereAfterIt) {
    TempDir dir;
    std::string path = (dir.Path() / "dribblon.db").string();
    const int LOGINS = 50;
    for (int run = 0; run < 2; ++run) {
        std::string error;
        auto store = server::SqliteStorage::Open(path, error);
        ASSERT_TRUE(store) << error;
        EXPECT_TRUE(store->DefersSync()) << "run " << run;
        for (int i = 0; i < run * LOGINS; ++i)
            EXPECT_TRUE(store->FindUserByDevice("device-restart-" + std::to_string(i))) << i;
        std::atomic<int> ok{0};
        {
            server::StorageService service(std::move(store));
            auto immediately = [](std::function<void()> task) { task(); };
            for (int i = run * LOGINS; i < (run + 1) * LOGINS; ++i) {
                service.Run<server::StoreResult>(
                    [i](server::Storage& s) {
                        return s.CreateUserWithDevice(NewUser(i), "device-restart-" + std::to_string(i));
                    },
                    immediately, [&](std::optional<server::StoreResult> r) { ok += r == server::StoreResult::Ok; });
            }
        } // the service answers everything queued before it goes
        EXPECT_EQ(ok, LOGINS) << "run " << run;
    }
}

// Tidying copies what was flushed into the database file itself: the file alone, without its
// log, holds the accounts (a checkpoint from a connection that never read the database
// copied nothing, and the log grew until the writer's own checkpoint stalled a batch).
TEST(StorageServiceTest, TidyingCopiesFlushedBatchesIntoTheDatabaseFile) {
    TempDir dir;
    std::string path = (dir.Path() / "dribblon.db").string();
    std::string error;
    auto store = server::SqliteStorage::Open(path, error);
    ASSERT_TRUE(store) << error;
    const int LOGINS = 20;
    ASSERT_TRUE(store->BeginBatch());
    for (int i = 0; i < LOGINS; ++i)
        ASSERT_EQ(store->CreateUserWithDevice(NewUser(i), "device-tidy-" + std::to_string(i)), server::StoreResult::Ok);
    ASSERT_TRUE(store->CommitBatch());
    ASSERT_TRUE(store->SyncCommitted());
    store->Tidy();

    std::filesystem::create_directory(dir.Path() / "copy");
    std::string copy = (dir.Path() / "copy" / "dribblon.db").string();
    std::filesystem::copy_file(path, copy); // the file only, not its log
    auto copied = server::SqliteStorage::Open(copy, error);
    ASSERT_TRUE(copied) << error;
    for (int i = 0; i < LOGINS; ++i)
        EXPECT_TRUE(copied->FindUserByDevice("device-tidy-" + std::to_string(i))) << i;
}

// Another connection holds the database's write lock: logins wait, but matches keep
// ticking and the socket keeps answering; once the lock goes the logins complete.
TEST(StorageServiceTest, MatchesKeepTickingWhileTheStoreIsLocked) {
    TempDir dir;
    server::ServerSettings settings = FastSettings(dir.Path());
    settings.matchSeconds = 30;
    TestServer srv(settings);
    MatchPair m = StartPrivateMatch(srv.Port(), "device-locked");
    auto& sa = m.sa;
    auto& sb = m.sb;
    const std::string& matchId = m.matchId;
    ASSERT_TRUE(sa->WaitForData([](const auto& d) { return d.opCode == 1 && d.payload["matchState"] == "Match"; }));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.Path() / "dribblon.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto login = std::async(std::launch::async, [&] {
        return Http(srv.Port(), "POST", "/v2/account/authenticate/device", R"({"id":"device-locked-03"})",
                    BasicAuth("defaultkey"))
            .status;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the login is now waiting on the lock
    sa->ClearReceived();
    sb->SendMatchData(matchId, 1001, ShotJson("SUCCESS", "Hit2"));
    auto tick = sa->WaitForData([](const auto& d) { return d.opCode == 5 && !d.payload["shoots"].empty(); });
    ASSERT_TRUE(tick) << "the shot was relayed while the store was locked";
    double shotTime = tick->payload["remainingTime"];
    EXPECT_TRUE(sa->WaitForData([&](const auto& d) { return d.opCode == 5 && d.payload["remainingTime"] < shotTime; }))
        << "and the ticks went on";
    EXPECT_TRUE(sa->Request(json{{"ping", json::object()}}));
    EXPECT_EQ(login.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(login.get(), 200);
}

} // namespace
} // namespace servertest
