// One suite for both stores, SQLite and PostgreSQL (the latter started by ctest's fixture):
// the same operations must give the same answers, keep operations atomic inside a batch,
// and keep what a reopening must find.
#include "tests/server/PostgresFixture.h"
#include "tests/server/ServerTestSupport.h"

#include "server/Crypto.h"
#include "server/Storage.h"
#include "server/StorageService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace servertest {
namespace {

using server::StoreResult;
using ::testing::ElementsAre;

// Each test runs once per backend name given at the bottom, on a new fixture object, so no state
// passes from one test to the next. The tests go only through the server::Storage interface, which
// is what lets one body check both stores.
class StorageTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        // For the other parameter the pointer stays null, and Reopen tests that pointer to decide
        // whether there is a database URL to pass. The database must exist before Reopen asks for
        // its URL.
        if (GetParam() == "postgresql")
            database = std::make_unique<TestDatabase>();
        Reopen();
    }
    // Opens the store again on the same directory and database, so whatever a test finds
    // afterwards was really kept and not just held in the old object's memory. It returns void
    // because ASSERT_TRUE can only be used in such a function; a failure during SetUp keeps the
    // test body from running.
    void Reopen() {
        // Destroys the old store before the new one opens. With the assignment alone, the old one
        // would still be open while OpenStorage runs.
        store.reset();
        std::string error;
        store = server::OpenStorage(database ? database->Url() : "", dir.Path().string(), error);
        ASSERT_TRUE(store) << error;
    }
    // Only builds a record with a fresh id and stores nothing. A test can therefore hand it to a
    // call that should be refused and later check that its id never became an account.
    server::UserRecord User(const std::string& name, int64_t created = 100) {
        return server::UserRecord{server::NewUuid(), name, "", created, created, 0, 0};
    }
    // Stores the account under a device name derived from the user name, with its case kept:
    // "Alice" gets "device-of-Alice". Tests rebuild that string to look the account up. The check
    // is EXPECT_EQ because ASSERT_EQ cannot be used in a function that returns a value.
    server::UserRecord Created(const std::string& name, int64_t created = 100) {
        auto user = User(name, created);
        EXPECT_EQ(store->CreateUserWithDevice(user, "device-of-" + name), StoreResult::Ok);
        return user;
    }

    // Members are destroyed in reverse order, so the store closes before the database and the
    // directory it works on go away. Keep this order when adding fields.
    TempDir dir;
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<server::Storage> store;
};

TEST_P(StorageTest, AccountsDevicesAndCaseInsensitiveNames) {
    auto alice = Created("Alice");
    ASSERT_TRUE(store->FindUser(alice.id));
    EXPECT_EQ(store->FindUser(alice.id)->username, "Alice");
    EXPECT_EQ(store->FindUserByDevice("device-of-Alice")->id, alice.id);
    EXPECT_FALSE(store->FindUserByDevice("device-nobody"));
    EXPECT_FALSE(store->FindUser(server::NewUuid()));
    EXPECT_THAT(store->DevicesOf(alice.id), ElementsAre("device-of-Alice"));

    // The call is kept as a function, so building the table runs nothing; each row takes effect
    // only when the loop reaches it.
    struct Case {
        const char* what;
        std::function<StoreResult()> call;
        StoreResult expected;
    };
    auto bob = Created("bob");
    // The order of the rows matters, since each works on what the earlier ones left. "BOB" is free
    // only because bob became "Robert" two rows before, and "carol" is a free name, so only her
    // device can cause the refusal.
    const Case cases[] = {
        {"new account, taken name in another case", [&] { return store->CreateUserWithDevice(User("ALICE"), "device-x-0001"); },
         StoreResult::NameTaken},
        {"rename to a taken name", [&] { return store->UpdateAccount(bob.id, std::string("aLiCe"), std::nullopt, 200); },
         StoreResult::NameTaken},
        {"rename", [&] { return store->UpdateAccount(bob.id, std::string("Robert"), std::string("Bob R."), 200); },
         StoreResult::Ok},
        {"rename an unknown user", [&] { return store->UpdateAccount(server::NewUuid(), std::string("x"), std::nullopt, 200); },
         StoreResult::NotFound},
        {"the old name is free again", [&] { return store->CreateUserWithDevice(User("BOB"), "device-x-0002"); },
         StoreResult::Ok},
        {"a device linked to another account", [&] { return store->CreateUserWithDevice(User("carol"), "device-of-Alice"); },
         StoreResult::Failed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
    auto renamed = store->FindUser(bob.id);
    EXPECT_EQ(renamed->username, "Robert");
    EXPECT_EQ(renamed->displayName, "Bob R.");
    EXPECT_EQ(renamed->updateTime, 200);
    EXPECT_FALSE(store->FindUserByDevice("device-x-0001")) << "a refused account leaves nothing behind";
    // The id of the refused "carol" is made inside the lambda and not kept, so she is looked for
    // by name. The limit of 100 is well above the few accounts this test makes, so it cannot hide
    // her.
    for (const auto& u : store->TopScores(100))
        EXPECT_NE(u.username, "carol") << "an account whose device was taken is not kept";
    EXPECT_EQ(store->FindUserByDevice("device-of-Alice")->id, alice.id);
}

TEST_P(StorageTest, FriendshipsGoBothWaysOnce) {
    auto a = Created("friend_a");
    auto b = Created("friend_b");
    bool created = false;
    EXPECT_EQ(store->AddFriendship(a.id, b.id, 10, created), StoreResult::Ok);
    EXPECT_TRUE(created);
    // The same pair from the other side is a success that creates nothing. The flag was true from
    // the first call, so this also checks that the store writes false to it.
    EXPECT_EQ(store->AddFriendship(b.id, a.id, 11, created), StoreResult::Ok);
    EXPECT_FALSE(created);
    // ElementsAre demands exactly one entry, so a friendship stored twice would fail here too.
    EXPECT_THAT(store->FriendsOf(a.id), ElementsAre(b.id));
    EXPECT_THAT(store->FriendsOf(b.id), ElementsAre(a.id));
    EXPECT_EQ(store->AddFriendship(a.id, server::NewUuid(), 12, created), StoreResult::NotFound);
}

TEST_P(StorageTest, NotificationsComeInTheOrderTheyWereAdded) {
    auto a = Created("noted");
    // The ids are out of alphabetical order and all share the time 500, so sorting by id or by
    // time alone cannot be relied on to give the expected order.
    for (const char* id : {"n-3", "n-1", "n-2"}) {
        EXPECT_EQ(store->AddNotification({id, a.id, "subject", R"({"k":"v"})", 1, a.id, 500}), StoreResult::Ok);
    }
    std::vector<std::string> ids;
    // A limit of 2 keeps the first two added, "n-3" and "n-1", and drops the latest, "n-2".
    for (const auto& n : store->NotificationsOf(a.id, 2))
        ids.push_back(n.id);
    EXPECT_THAT(ids, ElementsAre("n-3", "n-1"));
    auto all = store->NotificationsOf(a.id, 10);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].content, R"({"k":"v"})");
    EXPECT_EQ(all[0].createTime, 500);
}

TEST_P(StorageTest, ScoresRankTheLeaderboards) {
    // Accounts are created in the order low, high, mid, which differs from their ranking, so a
    // list in creation order would fail.
    auto low = Created("low", 1);
    auto high = Created("high", 2);
    auto mid = Created("mid", 3);
    EXPECT_EQ(store->AddScore(high.id, 30), StoreResult::Ok);
    EXPECT_EQ(store->AddScore(mid.id, 10), StoreResult::Ok);
    // Scores add up: mid has 10 + 5 = 15, which the filtered list below shows.
    EXPECT_EQ(store->AddScore(mid.id, 5), StoreResult::Ok);
    EXPECT_EQ(store->AddScore(server::NewUuid(), 5), StoreResult::NotFound);
    std::vector<std::string> names;
    for (const auto& u : store->TopScores(2))
        names.push_back(u.username);
    EXPECT_THAT(names, ElementsAre("high", "mid"));
    // The filter leaves out high despite the best score, ignores the id that has no account, and
    // still lists low with a score of 0.
    std::vector<std::string> among = {low.id, mid.id, server::NewUuid()};
    names.clear();
    for (const auto& u : store->TopScores(10, &among))
        names.push_back(u.username + ":" + std::to_string(u.score));
    EXPECT_THAT(names, ElementsAre("mid:15", "low:0"));
}

TEST_P(StorageTest, BatchKeepsEachOperationAtomicAndSurvivesAReopen) {
    ASSERT_TRUE(store->BeginBatch());
    auto kept = User("kept");
    EXPECT_EQ(store->CreateUserWithDevice(kept, "device-kept-01"), StoreResult::Ok);
    // A refused operation inside the batch must not spoil the rest of it.
    EXPECT_EQ(store->CreateUserWithDevice(User("KEPT"), "device-kept-02"), StoreResult::NameTaken);
    // This time the name is free and the device is taken, by an account created in this same
    // uncommitted batch.
    EXPECT_EQ(store->CreateUserWithDevice(User("other"), "device-kept-01"), StoreResult::Failed);
    // The second argument is compared with the time given to LiveRevokedTokens: at 1000, the token
    // with 2000 is still listed and the one with 900 is not.
    EXPECT_EQ(store->RevokeToken("token-live", 2000), StoreResult::Ok);
    EXPECT_EQ(store->RevokeToken("token-expired", 900), StoreResult::Ok);
    ASSERT_TRUE(store->CommitBatch());

    Reopen(); // the migrations find the schema in place
    EXPECT_EQ(store->FindUserByDevice("device-kept-01")->id, kept.id);
    EXPECT_FALSE(store->FindUserByDevice("device-kept-02"));
    EXPECT_THAT(store->LiveRevokedTokens(1000), ElementsAre("token-live"));
    // Asked a second time because reading the list must not change what the next read returns.
    EXPECT_THAT(store->LiveRevokedTokens(1000), ElementsAre("token-live"));
}

// A database server's batch opens its transaction at its first write: reads before it, a
// batch of reads only, and a first write that needs no savepoint all keep their effects.
TEST_P(StorageTest, BatchesOfReadsAndReadsBeforeTheFirstWrite) {
    // Created outside a batch, so the account is already there when the first batch only reads.
    auto known = Created("known");
    ASSERT_TRUE(store->BeginBatch());
    EXPECT_EQ(store->FindUser(known.id)->username, "known");
    EXPECT_TRUE(store->CommitBatch()) << "a batch of reads";

    ASSERT_TRUE(store->BeginBatch());
    EXPECT_FALSE(store->FindUserByDevice("device-late-01"));
    // This is the batch's first write and follows a read that found nothing. The login after it is
    // a second write, and both must survive the reopening below.
    EXPECT_EQ(store->AddScore(known.id, 3), StoreResult::Ok);
    auto late = User("late");
    EXPECT_EQ(store->CreateUserWithDevice(late, "device-late-01"), StoreResult::Ok);
    EXPECT_EQ(store->FindUserByDevice("device-late-01")->id, late.id) << "the batch sees its own writes";
    ASSERT_TRUE(store->CommitBatch());

    Reopen();
    EXPECT_EQ(store->FindUserByDevice("device-late-01")->id, late.id);
    EXPECT_EQ(store->FindUser(known.id)->score, 3);
}

// Reads and logins announced at a batch's start (PostgreSQL sends them in one pipeline) give
// the answers the operations would give one by one, also after a write of the batch changed
// the account, for a device logged in twice, and past one pipeline's depth.
TEST_P(StorageTest, ReadsAndLoginsAnnouncedAheadOfTheirBatch) {
    using server::ReadAhead;
    auto known = Created("known");
    auto scored = Created("scored");
    // Reads of many keys go as one array: its quoting must keep every key as it is.
    const std::string oddDevice = "dev\"ice\\,{NULL}";
    auto odd = User("odd");
    ASSERT_EQ(store->CreateUserWithDevice(odd, oddDevice), StoreResult::Ok);
    auto first = User("first_login");
    auto again = User("again_login");
    auto clash = User("KNOWN");
    // An entry with a record announces a login that may create that account; one with nullopt
    // announces a plain read. The list repeats "device-new-01" and known.id on purpose, and the
    // check of reads[2] below depends on the third entry staying the unknown id.
    std::vector<ReadAhead> reads = {
        {ReadAhead::Kind::User, known.id, std::nullopt},
        {ReadAhead::Kind::User, scored.id, std::nullopt},
        {ReadAhead::Kind::User, server::NewUuid(), std::nullopt},
        {ReadAhead::Kind::UserOfDevice, "device-of-known", std::nullopt},
        {ReadAhead::Kind::UserOfDevice, "device-none-01", std::nullopt},
        {ReadAhead::Kind::UserOfDevice, "device-new-01", first},
        {ReadAhead::Kind::UserOfDevice, "device-new-01", again},
        {ReadAhead::Kind::UserOfDevice, "device-new-02", clash},
        {ReadAhead::Kind::UserOfDevice, "device-new-01", std::nullopt},
        {ReadAhead::Kind::UserOfDevice, oddDevice, std::nullopt},
        {ReadAhead::Kind::User, known.id, std::nullopt},
    };
    const int MANY = 300; // more than one pipeline holds
    std::vector<server::UserRecord> many;
    for (int i = 0; i < MANY; ++i) {
        // The records are kept because the login below must pass the same candidate that was
        // announced, and its id is compared with the answer.
        many.push_back(User("many_" + std::to_string(i)));
        reads.push_back({ReadAhead::Kind::UserOfDevice, "device-many-" + std::to_string(i), many.back()});
    }
    ASSERT_TRUE(store->BeginBatch());
    // From here the operations are asked for one by one, and each must answer as if nothing had
    // been announced.
    store->Prefetch(reads);
    server::UserRecord out;
    EXPECT_EQ(store->UserOfDevice("device-new-01", &first, out), StoreResult::Ok);
    EXPECT_EQ(out.id, first.id) << "the first login made the account";
    EXPECT_EQ(store->UserOfDevice("device-new-01", &again, out), StoreResult::Ok);
    EXPECT_EQ(out.id, first.id) << "the second login of the device found it";
    EXPECT_EQ(store->UserOfDevice("device-new-02", &clash, out), StoreResult::NameTaken);
    // This candidate was never announced, though its device was. The refusal of "KNOWN" must not
    // stick to the device: a new login with a free name creates the account.
    auto retry = User("clash_retry");
    EXPECT_EQ(store->UserOfDevice("device-new-02", &retry, out), StoreResult::Ok);
    EXPECT_EQ(out.id, retry.id);
    // Without a candidate the call only looks the device up, so an unknown device gives NotFound
    // and no account.
    EXPECT_EQ(store->UserOfDevice("device-none-01", nullptr, out), StoreResult::NotFound);
    EXPECT_EQ(store->FindUserByDevice("device-new-01")->id, first.id) << "a read sees the batch's login";
    EXPECT_EQ(store->FindUserByDevice(oddDevice)->id, odd.id);
    EXPECT_FALSE(store->FindUser(reads[2].key));
    for (int i = 0; i < MANY; ++i) {
        ASSERT_EQ(store->UserOfDevice("device-many-" + std::to_string(i), &many[size_t(i)], out), StoreResult::Ok);
        EXPECT_EQ(out.id, many[size_t(i)].id) << i;
    }
    // The account was announced while its score was 0, so an answer kept from then would miss the
    // 7 points.
    EXPECT_EQ(store->AddScore(scored.id, 7), StoreResult::Ok);
    EXPECT_EQ(store->FindUser(scored.id)->score, 7) << "a write of the batch is seen";
    // The account was announced both by id and by device. After the rename, FindUser,
    // FindUserByDevice and UserOfDevice must all give the new name.
    EXPECT_EQ(store->UpdateAccount(known.id, std::string("renamed"), std::nullopt, 300), StoreResult::Ok);
    EXPECT_EQ(store->FindUser(known.id)->username, "renamed");
    EXPECT_EQ(store->FindUserByDevice("device-of-known")->username, "renamed");
    ASSERT_EQ(store->UserOfDevice("device-of-known", nullptr, out), StoreResult::Ok);
    EXPECT_EQ(out.username, "renamed");
    ASSERT_TRUE(store->CommitBatch());

    Reopen();
    EXPECT_EQ(store->FindUserByDevice("device-new-01")->id, first.id);
    EXPECT_FALSE(store->FindUser(again.id)) << "the second login made no account";
    EXPECT_EQ(store->FindUserByDevice("device-new-02")->id, retry.id);
    EXPECT_FALSE(store->FindUser(clash.id));
    EXPECT_EQ(store->FindUserByDevice("device-many-" + std::to_string(MANY - 1))->id, many.back().id);
    EXPECT_EQ(store->FindUser(scored.id)->score, 7);
    // Outside a batch nothing is kept from before.
    store->Prefetch({{ReadAhead::Kind::User, scored.id, std::nullopt}});
    // The score was 7 when the read was announced, and 7 + 1 = 8 must come back; a kept answer
    // would still say 7.
    EXPECT_EQ(store->AddScore(scored.id, 1), StoreResult::Ok);
    EXPECT_EQ(store->FindUser(scored.id)->score, 8);
}

// Through the storage threads, as the server logs in: each answer comes only once its
// account is committed (a second connection already finds it), and all are there after a
// restart.
TEST_P(StorageTest, AnnouncedLoginsAnswerOnlyOnceCommitted) {
    // Closes the fixture's own store; this test works through the reader and the service's
    // connections until Reopen.
    store.reset();
    std::string error;
    std::string url = database ? database->Url() : "";
    auto reader = server::OpenStorage(url, dir.Path().string(), error);
    ASSERT_TRUE(reader) << error;
    // The answers run directly on the service's threads and share one reader, so its use is
    // serialized. The mutex, the reader and the counters are declared outside the inner block
    // because answers may still use them while the service is being destroyed.
    std::mutex readerMutex;
    const int LOGINS = 300;
    std::atomic<int> committed{0};
    std::atomic<int> created{0};
    {
        auto connections = server::OpenStorageConnections(url, dir.Path().string(), error);
        ASSERT_FALSE(connections.empty()) << error;
        server::StorageService service(std::move(connections));
        auto immediately = [](std::function<void()> task) { task(); };
        for (int i = 0; i < LOGINS; ++i) {
            // Every device logs in twice: one login makes the account, the other finds it.
            std::string device = "device-answered-" + std::to_string(i / 2);
            auto candidate = User("answered_" + std::to_string(i));
            // The job, the answer and the announcement must name the same device and candidate:
            // the announcement tells the storage ahead of time what the job will ask.
            service.Run<server::UserRecord>(
                [device, candidate](server::Storage& s) {
                    server::UserRecord out;
                    return s.UserOfDevice(device, &candidate, out) == StoreResult::Ok ? out : server::UserRecord{};
                },
                immediately,
                [&, device, id = candidate.id](std::optional<server::UserRecord> user) {
                    std::lock_guard lock(readerMutex);
                    auto found = reader->FindUserByDevice(device);
                    // Counts a login only if the second connection already finds the device,
                    // linked to the very account the login was given.
                    committed += user && found && found->id == user->id ? 1 : 0;
                    // Either login of a pair may be the one that creates the account, so the test
                    // compares ids instead of expecting the first to win. Jobs 6 and 7 share
                    // "device-answered-3", and only one gets its own candidate back.
                    created += user && user->id == id ? 1 : 0;
                },
                server::ReadAhead{server::ReadAhead::Kind::UserOfDevice, device, candidate});
        }
    } // answers everything queued before it goes
    // Read only after the block has ended, when the service is gone and no answer can still be
    // counted. All 300 logins must succeed, and they make 150 accounts.
    EXPECT_EQ(committed, LOGINS);
    EXPECT_EQ(created, LOGINS / 2);
    Reopen();
    for (int i = 0; i < LOGINS / 2; ++i)
        EXPECT_TRUE(store->FindUserByDevice("device-answered-" + std::to_string(i))) << i;
}

// SetUp compares the parameter with "postgresql", so the two spellings must match. The value also
// becomes the test name's suffix, where GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace servertest
