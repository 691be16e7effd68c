// Accounts and sessions over real HTTP: device authentication, tokens, refresh, expiry,
// account updates, logout, and what a restart must keep.
#include "tests/server/ServerTestSupport.h"

#include "engine/core/Log.h"
#include "server/RpcHandlers.h"
#include "server/TokenSigner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <thread>
#include <chrono>

#include <ctime>
#include <sys/stat.h>

namespace servertest {
namespace {

// Gives each test its own data folder and a running server. The folder is declared first and so
// destroyed last, after the server that uses it has stopped. The server sits behind a pointer so
// that a test can end it early; Port must not be called after that.
class AccountsTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::unique_ptr<TestServer> srv = std::make_unique<TestServer>(FastSettings(dir.Path()));
    uint16_t Port() const { return srv->Port(); }
};

// The same endpoint signs up and signs in; which one happened shows only in the `created` field of
// the answer.
TEST_F(AccountsTest, DeviceAuthenticationCreatesThenSignsIn) {
    HttpResult first = Http(Port(), "POST", "/v2/account/authenticate/device?create=true&username=alice_1",
                            R"({"id":"device-alice-0001","vars":{}})", BasicAuth("defaultkey"));
    ASSERT_EQ(first.status, 200) << first.body;
    // The fallback of false turns a missing field into a failed check instead of an exception.
    EXPECT_EQ(first.Json().value("created", false), true);

    // Same device: the existing account, `created` omitted, the user name parameter ignored.
    HttpResult again = Http(Port(), "POST", "/v2/account/authenticate/device?username=other_name",
                            R"({"id":"device-alice-0001"})", BasicAuth("defaultkey"));
    ASSERT_EQ(again.status, 200);
    EXPECT_FALSE(again.Json().contains("created"));

    TestAccount alice = Authenticate(Port(), "device-alice-0001");
    // Still the name from sign-up, which proves that other_name in the second request changed
    // nothing.
    EXPECT_EQ(alice.username, "alice_1");
    HttpResult account = Http(Port(), "GET", "/v2/account", "", Bearer(alice.token));
    ASSERT_EQ(account.status, 200);
    json j = account.Json();
    EXPECT_EQ(j["user"]["id"], alice.userId);
    EXPECT_EQ(j["user"]["username"], "alice_1");
    EXPECT_FALSE(j["user"].contains("display_name")); // zero values are omitted
    EXPECT_EQ(j["devices"], json::parse(R"([{"id":"device-alice-0001"}])"));

    // No user name: ten generated letters, unique per account.
    TestAccount anon1 = Authenticate(Port(), "device-anon-00001");
    TestAccount anon2 = Authenticate(Port(), "device-anon-00002");
    EXPECT_TRUE(std::regex_match(anon1.username, std::regex("[A-Za-z]{10}"))) << anon1.username;
    EXPECT_NE(anon1.username, anon2.username);
    EXPECT_NE(anon1.userId, anon2.userId);

    // User ids are version 7 UUIDs: a later account's id sorts after an earlier one's (they
    // differ in their millisecond prefix once a millisecond has passed).
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    TestAccount later = Authenticate(Port(), "device-anon-00003");
    for (const auto& id : {anon1.userId, later.userId}) {
        // The 7 opening the third group is the UUID version and 8, 9, a or b opening the fourth is
        // its variant; the rest is free lower-case hex.
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << id;
    }
    // Plain string comparison gives time order because the timestamp comes first, at a fixed width
    // and in one letter case.
    EXPECT_LT(anon1.userId, later.userId);
}

// New accounts come at login rate: the log counts them per window instead of a line each
// (the accounts table keeps every id and its creation time), and repeat logins add nothing.
TEST_F(AccountsTest, NewAccountsAreCountedInTheLogNotWrittenOneByOne) {
    engine::LogCapture log;
    const int ACCOUNTS = 40;
    for (int i = 0; i < ACCOUNTS; ++i)
        Authenticate(Port(), "device-counted-" + std::to_string(i));
    // A device that already has an account; if this login were counted too, the summary would say
    // 40 instead of 39.
    Authenticate(Port(), "device-counted-0");
    // The summary of repeats is written when the window closes, so the server has to be gone
    // before the log is read.
    srv.reset(); // ends the window
    const std::string line = "account created for a new device";
    // One line for the first account, written at once, and one that sums up the other 39.
    EXPECT_EQ(log.Count(line), 2u);
    std::vector<std::string> counted;
    for (const auto& l : log.Lines()) {
        // Filtering by level also proves that both lines are Info, since one at another level
        // would be missing from the exact list below.
        if (l.text.find(line) != std::string::npos && l.level == engine::LogLevel::Info)
            counted.push_back(l.text);
    }
    EXPECT_THAT(counted, ::testing::ElementsAre(line, line + " (repeated " + std::to_string(ACCOUNTS - 1) + " times)"));
}

TEST_F(AccountsTest, TokensCarryClaimsAndLifetimes) {
    // Taken before the request, so the measured lifetimes can only come out slightly long; the
    // tolerance of 5 seconds covers a slow run.
    int64_t before = int64_t(std::time(nullptr));
    TestAccount a = Authenticate(Port(), "device-claims-001", "claims_user");
    // Built on the secret the test server signs with, so tokens can be opened here without asking
    // the server.
    server::TokenSigner signer(TEST_SECRET);
    auto session = signer.Verify(server::TokenKind::Session, a.token, before);
    auto refresh = signer.Verify(server::TokenKind::Refresh, a.refreshToken, before);
    ASSERT_TRUE(session && refresh);
    EXPECT_EQ(session->userId, a.userId);
    EXPECT_EQ(session->username, "claims_user");
    // Both tokens of a sign-in share one id, which ties the pair together.
    EXPECT_EQ(session->tokenId, refresh->tokenId);
    // 3 days are 259200 seconds; the refresh token below lasts ten times as long.
    EXPECT_NEAR(double(session->expires - before), 3 * 86400.0, 5);
    EXPECT_NEAR(double(refresh->expires - before), 30 * 86400.0, 5);
    // The two kinds are not interchangeable.
    EXPECT_FALSE(signer.Verify(server::TokenKind::Session, a.refreshToken, before));
}

TEST_F(AccountsTest, ExpiredSessionIsRefusedAndRefreshRestoresAccess) {
    TestAccount a = Authenticate(Port(), "device-expiry-001", "expiring");
    server::TokenSigner signer(TEST_SECRET);
    int64_t now = int64_t(std::time(nullptr));
    auto claims = *signer.Verify(server::TokenKind::Session, a.token, now);

    // A copy of genuine claims with only the expiry moved into the past, signed with the real
    // secret, so expiry is the one possible reason for the refusal.
    server::TokenClaims old = claims;
    old.expires = now - 1;
    std::string expired = signer.Issue(server::TokenKind::Session, old);
    HttpResult refused = Http(Port(), "GET", "/v2/account", "", Bearer(expired));
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.Json()["message"], "Auth token invalid");
    // The socket upgrade checks the token as well: 401 for the expired one, while the original
    // token gets 101, the status for switching protocols.
    EXPECT_EQ(UpgradeStatus(Port(), expired), 401);
    EXPECT_EQ(UpgradeStatus(Port(), a.token), 101);

    // The refresh token re-issues both tokens under the same token id.
    HttpResult refreshed =
        Http(Port(), "POST", "/v2/account/session/refresh",
             json{{"token", a.refreshToken}, {"vars", json::object()}}.dump(), BasicAuth("defaultkey"));
    ASSERT_EQ(refreshed.status, 200) << refreshed.body;
    std::string fresh = refreshed.Json()["token"];
    auto freshClaims = signer.Verify(server::TokenKind::Session, fresh, now);
    ASSERT_TRUE(freshClaims);
    EXPECT_EQ(freshClaims->tokenId, claims.tokenId);
    // The new token must work against the server and not just verify locally.
    EXPECT_EQ(Http(Port(), "GET", "/v2/account", "", Bearer(fresh)).status, 200);

    // The claims came from a session token, but they are issued below as the Refresh kind, so this
    // too can fail only by its age.
    server::TokenClaims oldRefresh = claims;
    oldRefresh.expires = now - 1;
    HttpResult stale = Http(Port(), "POST", "/v2/account/session/refresh",
                            json{{"token", signer.Issue(server::TokenKind::Refresh, oldRefresh)}}.dump(),
                            BasicAuth("defaultkey"));
    EXPECT_EQ(stale.status, 401);
    EXPECT_EQ(stale.Json()["message"], "Refresh token invalid or expired.");
}

TEST_F(AccountsTest, UpdateAccountRenamesAndRefreshCarriesTheNewName) {
    TestAccount a = Authenticate(Port(), "device-rename-001", "before_name");
    // Exists only to occupy the name that the first account then tries to take.
    Authenticate(Port(), "device-rename-002", "taken_name");

    // Asks for the name in different letter case, so a 409 shows that names are compared without
    // regard to case.
    HttpResult taken = Http(Port(), "PUT", "/v2/account", R"({"username":"TAKEN_name"})", Bearer(a.token));
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.Json()["message"], "Username is already in use.");

    // The request spells the field displayName and the answer display_name; the later update sends
    // the second spelling, so both are accepted.
    ASSERT_EQ(Http(Port(), "PUT", "/v2/account", R"({"username":"after_name","displayName":"After"})",
                   Bearer(a.token))
                  .status,
              200);
    json user = Http(Port(), "GET", "/v2/account", "", Bearer(a.token)).Json()["user"];
    EXPECT_EQ(user["username"], "after_name");
    EXPECT_EQ(user["display_name"], "After");

    // Only what is sent changes; an empty display name clears it.
    ASSERT_EQ(Http(Port(), "PUT", "/v2/account", R"({"display_name":""})", Bearer(a.token)).status, 200);
    user = Http(Port(), "GET", "/v2/account", "", Bearer(a.token)).Json()["user"];
    EXPECT_EQ(user["username"], "after_name");
    EXPECT_FALSE(user.contains("display_name"));

    // This refresh token was issued under the old name, so the new session token shows the right
    // name only if the server reads it from the account instead of copying the old claims.
    HttpResult refreshed = Http(Port(), "POST", "/v2/account/session/refresh",
                                json{{"token", a.refreshToken}}.dump(), BasicAuth("defaultkey"));
    auto claims = server::TokenSigner(TEST_SECRET)
                      .Verify(server::TokenKind::Session, refreshed.Json()["token"].get<std::string>(),
                              int64_t(std::time(nullptr)));
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->username, "after_name");
}

// Both tokens are still days from expiry when they are refused, so the server must remember the
// logout; signature and lifetime alone would let them through.
TEST_F(AccountsTest, LogoutRevokesSessionAndRefreshToken) {
    TestAccount a = Authenticate(Port(), "device-logout-01");
    ASSERT_EQ(Http(Port(), "POST", "/v2/session/logout",
                   json{{"token", a.token}, {"refresh_token", a.refreshToken}}.dump(), Bearer(a.token))
                  .status,
              200);
    EXPECT_EQ(Http(Port(), "GET", "/v2/account", "", Bearer(a.token)).status, 401);
    EXPECT_EQ(Http(Port(), "POST", "/v2/account/session/refresh", json{{"token", a.refreshToken}}.dump(),
                   BasicAuth("defaultkey"))
                  .status,
              401);
    // A fresh sign-in works again.
    TestAccount again = Authenticate(Port(), "device-logout-01");
    // Logging out ends the session and leaves the account alone, so the device gets the same user
    // back.
    EXPECT_EQ(again.userId, a.userId);
    EXPECT_EQ(Http(Port(), "GET", "/v2/account", "", Bearer(again.token)).status, 200);
}

// Runs two servers one after the other on the same folder; whatever the second one knows must have
// been written to disk by the first.
TEST(ServerRestartTest, KeepsAccountsFriendshipsNotificationsAndTheSecret) {
    TempDir dir;
    server::ServerSettings settings = FastSettings(dir.Path());
    settings.tokenSecret.clear(); // generated into the data folder
    TestAccount alice;
    TestAccount bob;
    {
        // The block ends the first server before the second opens the folder.
        TestServer first(settings);
        alice = Authenticate(first.Port(), "device-restart-a", "restart_alice");
        bob = Authenticate(first.Port(), "device-restart-b", "restart_bob");
        // A single call creates two things to be kept: the friendship and the notification waiting
        // for the other player.
        json answer = Rpc(first.Port(), alice, "add_friend", {{"friendId", bob.userId}});
        EXPECT_EQ(answer["friendId"], bob.userId);
    }
    struct stat st {};
    ASSERT_EQ(stat((dir.Path() / "token-secret").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 lets only the owner read
    // and write the secret.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    TestServer second(settings);
    // Tokens issued before the restart still verify: the secret was kept.
    EXPECT_EQ(Http(second.Port(), "GET", "/v2/account", "", Bearer(bob.token)).status, 200);
    // With create=false the server may not make a new account, so a 200 means the old one was
    // found.
    HttpResult signIn = Http(second.Port(), "POST", "/v2/account/authenticate/device?create=false",
                             R"({"id":"device-restart-a"})", BasicAuth("defaultkey"));
    ASSERT_EQ(signIn.status, 200);

    json notes = Http(second.Port(), "GET", "/v2/notification?limit=10", "", Bearer(bob.token)).Json();
    ASSERT_EQ(notes["notifications"].size(), 1u);
    const json& n = notes["notifications"][0];
    EXPECT_EQ(n["code"], 1);
    EXPECT_EQ(n["sender_id"], alice.userId);
    // The content is a string holding JSON inside the JSON answer, hence the second parse;
    // comparing parsed values also makes key order irrelevant.
    EXPECT_EQ(json::parse(n["content"].get<std::string>()),
              json({{"userId", alice.userId}, {"userName", "restart_alice"}}));

    // Asked by the player who was added, not the one who did the adding, so finding both owners
    // shows that the friendship counts from either side.
    json board = Rpc(second.Port(), bob, "get_friends_leaderboard");
    std::vector<std::string> owners;
    for (const auto& r : board["records"])
        owners.push_back(r["ownerId"]);
    EXPECT_THAT(owners, ::testing::UnorderedElementsAre(alice.userId, bob.userId));
}

// Gives several settings in more than one place and checks which value wins.
TEST(ServerSettingsTest, FlagsOverrideEnvironmentOverrideFile) {
    TempDir dir;
    std::string config = (dir.Path() / "config.json").string();
    {
        std::ofstream out(config);
        // The port and the tick rate are overridden further down, the match length and the key are
        // not, and the unknown field must not make loading fail.
        out << R"({"port": 9000, "match_seconds": 30, "server_key": "filekey", "tick_rate": 5, "unknown": 1})";
    }
    std::map<std::string, std::string> env = {{"DRIBBLON_TICK_RATE", "8"},
                                              {"DRIBBLON_TOKEN_SECRET", "from-env-secret-value-123456"},
                                              {"HOME", dir.Path().string()}};
    // Stands in for the real environment, so variables set on the machine that runs the test have
    // no influence.
    auto lookup = [&](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const char* argv[] = {"dribblon-server",     "--config", config.c_str(), "--port", "0",
                          "--lobby-bot-seconds", "0"};
    // The 7 is the number of entries in argv and has to change along with that list.
    auto r = server::LoadSettings(7, argv, lookup);
    ASSERT_TRUE(r.settings) << r.error;
    // The flag's 0 beats the file's 9000, so zero counts as a given value and not as "not set".
    EXPECT_EQ(r.settings->port, 0);
    EXPECT_EQ(r.settings->matchSeconds, 30);
    // The environment's 8 beats the file's 5, as no flag sets the tick rate.
    EXPECT_EQ(r.settings->tickRate, 8);
    EXPECT_EQ(r.settings->lobbyBotSeconds, 0);
    EXPECT_EQ(r.settings->serverKey, "filekey");
    EXPECT_EQ(r.settings->tokenSecret, "from-env-secret-value-123456");
    // No data folder is configured, so it is derived from HOME, which the lookup points at the
    // test's own folder.
    EXPECT_EQ(r.settings->dataDir, dir.Path().string() + "/.local/share/dribblon-server");

    // Bad values are refused with a reason, never half-applied.
    for (std::vector<const char*> bad : {std::vector<const char*>{"x", "--port", "70000"},
                                         {"x", "--tick-rate", "fast"},
                                         {"x", "--server-key", "k"},
                                         {"x", "--database", "postgresql://u:secret@db/x"},
                                         {"x", "--database", "postgresql://db/x?password=secret"},
                                         {"x", "--port"}}) {
        auto refused = server::LoadSettings(int(bad.size()), bad.data(), lookup);
        EXPECT_FALSE(refused.settings) << bad[1];
        EXPECT_FALSE(refused.error.empty());
    }
}

} // namespace
} // namespace servertest

namespace servertest {
namespace {

// The active event follows from the clock alone: seconds since event_epoch, modulo the total
// length of the list, 10 + 20 = 30, say how far into the rotation it is.
TEST(ActiveEventTest, EventsRotateFromTheConfiguredList) {
    TempDir dir;
    std::string config = (dir.Path() / "events.json").string();
    {
        std::ofstream out(config);
        out << R"({"event_epoch": 1000, "events": [
            {"name": "Short", "theme": "street", "max_players": 2, "rewards": [10, 20], "duration_seconds": 10},
            {"name": "Long", "theme": "beach", "max_players": 4, "rewards": [5], "duration_seconds": 20}]})";
    }
    const char* argv[] = {"dribblon-server", "--config", config.c_str()};
    // The lookup finds nothing, so the settings come from the file and the defaults only.
    auto loaded = server::LoadSettings(3, argv, [](const char*) { return std::optional<std::string>(); });
    ASSERT_TRUE(loaded.settings) << loaded.error;
    struct Case {
        int64_t now;
        const char* name;
        int32_t remaining;
    };
    // 1009 is second 9 of Short with 1 left; at 1010 Long begins with its full 20, so an end time
    // belongs to the next event. 1030 starts the second round. 999 lies before the epoch and has
    // to wrap back to second 29, the last of Long, although -1 % 30 is -1 in C++.
    for (const Case& c : {Case{1000, "Short", 10}, Case{1009, "Short", 1}, Case{1010, "Long", 20},
                          Case{1029, "Long", 1}, Case{1030, "Short", 10}, Case{999, "Long", 1}}) {
        auto event = server::RpcHandlers::ActiveEvent(*loaded.settings, c.now);
        EXPECT_EQ(event.eventName, c.name) << c.now;
        EXPECT_EQ(event.remainingTime, c.remaining) << c.now;
    }
    // 15 seconds into the rotation, well inside Long, to check that the other fields come from the
    // same list entry as the name.
    auto longEvent = server::RpcHandlers::ActiveEvent(*loaded.settings, 1015);
    EXPECT_EQ(longEvent.theme, "beach");
    EXPECT_EQ(longEvent.maxPlayers, 4);
    EXPECT_EQ(longEvent.rewards, std::vector<int32_t>{5});

    // The unnamed stream replaces the file's content and closes at the end of this statement, so
    // the load below reads the finished text.
    std::ofstream(config) << R"({"events": [{"name": "Broken", "duration_seconds": -5}]})";
    // A negative duration would break the rotation's arithmetic, so the whole configuration is
    // refused.
    EXPECT_FALSE(
        server::LoadSettings(3, argv, [](const char*) { return std::optional<std::string>(); }).settings);
}

} // namespace
} // namespace servertest
