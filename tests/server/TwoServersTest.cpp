// Two server processes on one PostgreSQL database share accounts, sessions, friends and
// notifications: a session from one works on the other, a friend added on one notifies a
// socket on the other, a logout on one holds on the other.
#include "tests/server/PostgresFixture.h"
#include "tests/server/ServerTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace servertest {
namespace {

TEST(TwoServersTest, ShareAccountsSessionsFriendsAndNotifications) {
    TempDir dir;
    TestDatabase database;
    const std::vector<std::string> env = {"DRIBBLON_DATABASE=" + database.Url()};
    ServerProcess alpha(dir.Path() / "alpha", {"--node-name", "alpha"}, env);
    ServerProcess beta(dir.Path() / "beta", {"--node-name", "beta"}, env);

    TestAccount alice = Authenticate(alpha.Port(), "device-two-alice", "two_alice");
    TestAccount bob = Authenticate(beta.Port(), "device-two-bob", "two_bob");
    // A session from one process works on the other, and so does the account's device.
    HttpResult account = Http(beta.Port(), "GET", "/v2/account", "", Bearer(alice.token));
    ASSERT_EQ(account.status, 200) << account.body;
    EXPECT_EQ(account.Json()["user"]["username"], "two_alice");
    EXPECT_EQ(Authenticate(beta.Port(), "device-two-alice").userId, alice.userId);
    HttpResult taken = Http(beta.Port(), "POST", "/v2/account/authenticate/device?username=TWO_ALICE",
                            R"({"id":"device-two-carol"})", BasicAuth("defaultkey"));
    EXPECT_EQ(taken.status, 409) << "user names are unique across both";

    // A friend added on alpha notifies bob's sockets on beta and on alpha, each once, and
    // stays listed on both.
    auto bobSocket = WsClient::Connect(beta.Port(), bob.token);
    auto bobHere = WsClient::Connect(alpha.Port(), bob.token);
    ASSERT_TRUE(bobSocket && bobHere);
    ASSERT_TRUE(bobSocket->Request(json{{"ping", json::object()}}));
    EXPECT_EQ(Rpc(alpha.Port(), alice, "add_friend", {{"friendId", bob.userId}})["friendId"], bob.userId);
    auto pushed = bobSocket->WaitFor([](const json& j) { return j.contains("notifications"); });
    ASSERT_TRUE(pushed) << "no notification reached the other process's socket";
    ASSERT_TRUE(bobHere->WaitFor([](const json& j) { return j.contains("notifications"); }));
    ASSERT_TRUE(bobHere->Request(json{{"ping", json::object()}})); // after any second copy
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // an event from PostgreSQL takes a moment
    size_t copies = 0;
    for (const auto& j : bobHere->Received())
        copies += j.contains("notifications") ? 1 : 0;
    EXPECT_EQ(copies, 1u) << "the process heard its own event back";
    const json& n = (*pushed)["notifications"]["notifications"][0];
    EXPECT_EQ(n["sender_id"], alice.userId);
    EXPECT_EQ(n["code"], 1);
    json listed = Http(alpha.Port(), "GET", "/v2/notification", "", Bearer(bob.token)).Json();
    ASSERT_EQ(listed["notifications"].size(), 1u);
    EXPECT_EQ(listed["notifications"][0]["id"], n["id"]);
    std::vector<std::string> owners;
    json board = Rpc(beta.Port(), bob, "get_friends_leaderboard");
    for (const auto& r : board["records"])
        owners.push_back(r["ownerId"]);
    EXPECT_THAT(owners, ::testing::UnorderedElementsAre(alice.userId, bob.userId));

    // A logout on alpha holds on beta too.
    ASSERT_EQ(Http(alpha.Port(), "POST", "/v2/session/logout", "{}", Bearer(alice.token)).status, 200);
    EXPECT_TRUE(Eventually([&] { return Http(beta.Port(), "GET", "/v2/account", "", Bearer(alice.token)).status == 401; }));
    EXPECT_EQ(UpgradeStatus(beta.Port(), alice.token), 401);

    bobSocket.reset();
    bobHere.reset();
    EXPECT_EQ(alpha.Stop(), 0) << alpha.Log();
    EXPECT_EQ(beta.Stop(), 0) << beta.Log();
    const std::string& url = database.Url(); // postgresql://user:password@host:port/db
    size_t colon = url.find(':', url.find("://") + 3);
    std::string password = url.substr(colon + 1, url.find('@') - colon - 1);
    EXPECT_EQ((alpha.Log() + beta.Log()).find(password), std::string::npos) << "the database password was logged";
}

} // namespace
} // namespace servertest
