// PostgreSQL batches that break half-way: the connection ends while a pipeline or the batch's
// transaction waits on a lock, or one statement of a pipeline fails. Every caller must hear a
// failure rather than a wrong answer, no write of the broken part may be kept, and the next
// batch must run (on a new connection when the old one died).
#include "tests/server/PostgresFixture.h"
#include "tests/server/ServerTestSupport.h"

#include "server/Crypto.h"
#include "server/Storage.h"
#include "server/StorageService.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace servertest {
namespace {

using server::ReadAhead;
using server::StoreResult;
using server::UserRecord;

UserRecord Candidate(const std::string& name) {
    return UserRecord{server::NewUuid(), name, "", 100, 100, 0, 0};
}

// A job's answer: "failed" when its batch failed, else "ok" or what went wrong.
std::string Describe(StoreResult result) {
    return result == StoreResult::Ok ? "ok" : "result " + std::to_string(int(result));
}
std::string Describe(const std::optional<UserRecord>& user) {
    return user ? "ok" : "no account";
}

// A connection of its own whose open transaction holds a lock until it goes (and rolls back).
class Holder {
  public:
    Holder(const std::string& url, const char* sql) : _db(PQconnectdb(url.c_str())) {
        for (const char* step : {"BEGIN", sql}) {
            PGresult* r = PQexec(_db, step);
            EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(_db);
            PQclear(r);
        }
    }
    ~Holder() { PQfinish(_db); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

  private:
    PGconn* _db;
};
// A new account's name: a statement of ours that writes the same name waits for it.
constexpr const char* HOLD_NAME = "INSERT INTO users (id, username, create_time, update_time) "
                                  "VALUES ('holder', 'held', 1, 1)";
// The whole table: even a read waits.
constexpr const char* HOLD_USERS = "LOCK TABLE users IN ACCESS EXCLUSIVE MODE";

// The first row's first value of `sql`, or empty.
std::string Value(PGconn* db, const std::string& sql) {
    PGresult* r = PQexec(db, sql.c_str());
    std::string value = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return value;
}

// The server process id of the one connection of `db`'s database that waits for a lock,
// once there is one (empty if none comes).
std::string LockWaiter(PGconn* db) {
    std::string pid;
    for (int attempt = 0; attempt < 3000 && pid.empty(); ++attempt) {
        pid = Value(db, "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'");
        if (pid.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid;
}

// Ends the server process of the one connection of `url`'s database that waits for a lock,
// and waits until it is gone (else the lock's release could let it finish first).
void TerminateLockWaiter(const std::string& url) {
    PGconn* db = PQconnectdb(url.c_str());
    ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
    std::string pid = LockWaiter(db);
    bool gone = false;
    if (!pid.empty() && Value(db, "SELECT pg_terminate_backend(" + pid + ")") == "t") {
        for (int attempt = 0; attempt < 3000 && !gone; ++attempt) {
            gone = Value(db, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid) == "0";
            if (!gone)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    PQfinish(db);
    ASSERT_TRUE(gone) << "no connection waited for the held lock, or it did not end";
}

class BrokenBatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        reader = server::OpenStorage(database.Url(), dir.Path().string(), error);
        ASSERT_TRUE(reader) << error;
        ASSERT_EQ(reader->CreateUserWithDevice(first, "device-first"), StoreResult::Ok);
        ASSERT_EQ(reader->CreateUserWithDevice(second, "device-second"), StoreResult::Ok);
        // One connection, so that everything queued behind the gate is one batch on it.
        service = std::make_unique<server::StorageService>(server::OpenStorage(database.Url(), "", error));
    }
    // The connections a server process uses.
    void UsePool() {
        std::string error;
        auto connections = server::OpenStorageConnections(database.Url(), "", error);
        ASSERT_GT(connections.size(), 1u) << error;
        service = std::make_unique<server::StorageService>(std::move(connections));
    }

    // Queues `jobs` as one batch while `hold` is held, ends the connection they wait on,
    // and returns their answers.
    std::map<std::string, std::string> BreakBatch(const char* hold, const std::function<void()>& jobs) {
        auto holder = std::make_unique<Holder>(database.Url(), hold);
        Gate();
        jobs();
        Open();
        TerminateLockWaiter(database.Url());
        holder.reset();
        return Answers();
    }
    // Keeps the storage thread busy until Open, so what is queued meanwhile is one batch.
    void Gate() {
        auto released = gate.get_future().share();
        auto entered = std::make_shared<std::promise<void>>();
        auto inside = entered->get_future();
        service->Run([released, entered](server::Storage&) {
            entered->set_value();
            released.wait();
        });
        inside.wait(); // its batch was taken: what comes next is the next batch
    }
    void Open() { gate.set_value(); }

    template <class R>
    void Queue(const std::string& label, std::function<R(server::Storage&)> work,
               std::optional<ReadAhead> ahead = std::nullopt) {
        {
            std::lock_guard lock(mutex);
            ++queued;
        }
        service->Run<R>(
            std::move(work), [](std::function<void()> task) { task(); },
            [this, label](std::optional<R> answer) {
                std::lock_guard lock(mutex);
                answers[label] = answer ? Describe(*answer) : "failed";
                answered.notify_all();
            },
            std::move(ahead));
    }
    void QueueLogin(const std::string& device, const UserRecord& candidate) {
        Queue<StoreResult>(
            device,
            [device, candidate](server::Storage& s) {
                UserRecord out;
                return s.UserOfDevice(device, &candidate, out);
            },
            ReadAhead{ReadAhead::Kind::UserOfDevice, device, candidate});
    }
    void QueueRead(const std::string& label, const std::string& userId, bool announced) {
        Queue<std::optional<UserRecord>>(
            label, [userId](server::Storage& s) { return s.FindUser(userId); },
            announced ? std::optional(ReadAhead{ReadAhead::Kind::User, userId, std::nullopt}) : std::nullopt);
    }
    // What each job queued so far answered. None may go unanswered (the wait is only a
    // guard against a hang).
    std::map<std::string, std::string> Answers() {
        std::unique_lock lock(mutex);
        bool all = answered.wait_for(lock, std::chrono::seconds(60), [&] { return answers.size() == queued; });
        EXPECT_TRUE(all) << answers.size() << " of " << queued << " jobs answered";
        return std::exchange(answers, {});
    }
    void ExpectAllFailed(const std::map<std::string, std::string>& got) {
        for (const auto& [label, answer] : got)
            EXPECT_EQ(answer, "failed") << label;
    }
    // A batch after the break logs a new device in and reads an account.
    void ExpectNextBatchWorks() {
        {
            std::lock_guard lock(mutex);
            queued = 0;
        }
        QueueLogin("device-after", Candidate("after"));
        QueueRead("read after", first.id, true);
        for (const auto& [label, answer] : Answers())
            EXPECT_EQ(answer, "ok") << label;
        EXPECT_TRUE(reader->FindUserByDevice("device-after"));
    }

    TempDir dir;
    TestDatabase database;
    UserRecord first = Candidate("first");
    UserRecord second = Candidate("second");
    std::unique_ptr<server::Storage> reader;
    std::promise<void> gate;
    std::mutex mutex;
    std::condition_variable answered;
    std::map<std::string, std::string> answers;
    size_t queued = 0;
    std::unique_ptr<server::StorageService> service; // last: goes first, with its answers
};

// The pipeline's statements run as one transaction that its sync would commit; the
// connection ends before, while the sixth waits for the held name.
TEST_F(BrokenBatchTest, ConnectionLostInsideThePipeline) {
    ExpectAllFailed(BreakBatch(HOLD_NAME, [&] {
        for (int i = 0; i < 10; ++i) {
            if (i == 5)
                QueueLogin("device-waits", Candidate("held"));
            QueueLogin("device-" + std::to_string(i), Candidate("pipelined_" + std::to_string(i)));
        }
        QueueRead("announced read", first.id, true);
        QueueRead("read", second.id, false);
    }));
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(reader->FindUserByDevice("device-" + std::to_string(i))) << i;
    EXPECT_FALSE(reader->FindUserByDevice("device-waits"));
    ExpectNextBatchWorks();
}

// A batch of reads opens no transaction, so nothing but the failed reads tells it failed.
TEST_F(BrokenBatchTest, ConnectionLostUnderAPipelineOfReads) {
    ExpectAllFailed(BreakBatch(HOLD_USERS, [&] {
        QueueRead("announced read", first.id, true);
        QueueRead("second announced read", second.id, true);
        QueueRead("read", second.id, false);
    }));
    ExpectNextBatchWorks();
}

// After the pipeline, inside the batch's own transaction: a rename waits for the held name.
TEST_F(BrokenBatchTest, ConnectionLostInsideTheBatchTransaction) {
    ExpectAllFailed(BreakBatch(HOLD_NAME, [&] {
        QueueRead("announced read", first.id, true);
        Queue<StoreResult>("score", [id = first.id](server::Storage& s) { return s.AddScore(id, 5); });
        Queue<StoreResult>("friends", [a = first.id, b = second.id](server::Storage& s) {
            bool created = false;
            return s.AddFriendship(a, b, 200, created);
        });
        Queue<StoreResult>("rename", [id = second.id](server::Storage& s) {
            return s.UpdateAccount(id, std::string("held"), std::nullopt, 200);
        });
        Queue<StoreResult>("score after", [id = first.id](server::Storage& s) { return s.AddScore(id, 7); });
        QueueRead("read after", second.id, false);
    }));
    auto user = reader->FindUser(first.id);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->score, 0);
    EXPECT_TRUE(reader->FriendsOf(first.id).empty());
    EXPECT_EQ(reader->FindUser(second.id)->username, "second");
    ExpectNextBatchWorks();
}

// New work may wait for a busy connection's next batch, but not behind one that is stuck:
// another connection answers it while the first still waits for a lock.
TEST_F(BrokenBatchTest, AStuckBatchHoldsNothingElseBack) {
    UsePool();
    auto holder = std::make_unique<Holder>(database.Url(), HOLD_NAME);
    Queue<StoreResult>("rename", [id = second.id](server::Storage& s) {
        return s.UpdateAccount(id, std::string("held"), std::nullopt, 200);
    });
    PGconn* db = PQconnectdb(database.Url().c_str());
    EXPECT_FALSE(LockWaiter(db).empty());
    PQfinish(db);
    std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the stuck batch is no longer new
    QueueRead("read", first.id, true);
    {
        std::unique_lock lock(mutex);
        bool read = answered.wait_for(lock, std::chrono::seconds(60), [&] { return answers.count("read") > 0; });
        ASSERT_TRUE(read) << "the read waited for the stuck batch";
        EXPECT_EQ(answers["read"], "ok");
        EXPECT_EQ(answers.count("rename"), 0u);
    }
    holder.reset();
    EXPECT_EQ(Answers()["rename"], "ok");
}

// A statement the database refuses (a name that is not valid UTF-8) fails inside the
// pipeline and takes the statements before it back. The connection lives on and the other
// logins run again one by one: only the refused one fails.
TEST_F(BrokenBatchTest, StatementFailsInsideThePipeline) {
    Gate();
    for (int i = 0; i < 10; ++i) {
        if (i == 5)
            QueueLogin("device-refused", Candidate("bad\xff"));
        QueueLogin("device-" + std::to_string(i), Candidate("pipelined_" + std::to_string(i)));
    }
    QueueRead("announced read", first.id, true);
    Open();
    for (const auto& [label, answer] : Answers()) {
        EXPECT_EQ(answer, label == "device-refused" ? "result 3" : "ok") << label;
        if (label != "announced read") {
            EXPECT_EQ(bool(reader->FindUserByDevice(label)), answer == "ok") << label;
        }
    }
    ExpectNextBatchWorks();
}

} // namespace
} // namespace servertest
