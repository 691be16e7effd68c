/*
 * Drives the client's connection through login, token reuse, match calls and renaming against a
 * loopback server, or against none, and then checks the mock connection, the match data decoder
 * and the credential file on their own. A connection test starts the server if it needs one,
 * prepares stored tokens, makes a connection and logs in, in that order. Answers come through
 * callbacks while frames are stepped, so each step waits for its callback before its result is
 * used. The credential store outlives the single connection, which is how a second connection
 * stands for a restarted game.
 */
#include "engine/core/MainThreadQueue.h"
#include "game/network/NakamaConnection.h"
#include "game/network/NakamaMockConnection.h"
#include "game/network/ZentoRPC.h"
#include "server/protocol/Base64.h"
#include "tests/game/network/NetworkFixture.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace networktest {
namespace {

using game::NakamaConnection;
using nlohmann::json;

// The counters and the two event handles belong to the connection made last.
struct ConnectionTest : NetworkTest {
    NakamaConnection* connection = nullptr;
    int successes = 0;
    int failures = 0;
    bool loginDone = false;
    engine::Connection onSuccess, onFail;

    // May be called more than once in a test: the counters start again and the pointer moves to
    // the new component, while the stored tokens stay. The events are connected before any login
    // starts, so no result can be missed.
    NakamaConnection& Make() {
        successes = failures = 0;
        connection = game.scene.CreateGameObject("Network").AddComponent<NakamaConnection>();
        connection->Init();
        onSuccess = connection->GetEvents().OnLoginSuccess.Connect([this] { ++successes; });
        onFail = connection->GetEvents().OnLoginFail.Connect([this] { ++failures; });
        return *connection;
    }
    // True means the login came to an end within the time limit, not that it succeeded, since the
    // callback also runs after a failure. Tests tell the two apart by the counters.
    bool Login(const std::string& deviceId = "device-0123456789") {
        loginDone = false;
        connection->LoginAsync(Config(), deviceId, [this] { loginDone = true; });
        return Await([this] { return loginDone; });
    }
    std::string FileText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// An unsigned token that reads like the server's: the client trusts only what the server checks.
std::string ForgedToken(int64_t expiresAt) {
    // The user id is a fixed one, so a test can tell whether a session was taken from this token
    // or issued by the server.
    const json claims = {{"tid", "7b1d5c2e-0000-4000-8000-000000000001"},
                         {"uid", "7b1d5c2e-0000-4000-8000-000000000002"},
                         {"usn", "someone"},
                         {"exp", expiresAt},
                         {"iat", expiresAt - 60}};
    // Header, claims and signature joined by dots. The last part is fixed text and not computed
    // from the other two, so a server that checks it has to refuse the token.
    return protocol::Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + protocol::Base64UrlEncode(claims.dump()) +
           ".c2lnbmF0dXJl";
}

TEST_F(ConnectionTest, FirstLoginAuthenticatesStoresBothTokensPrivatelyAndConnects) {
    StartServer();
    Make();
    ASSERT_TRUE(Login());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(connection->Session());
    EXPECT_TRUE(connection->IsSocketConnected());
    EXPECT_EQ(credentials.Read(NakamaConnection::AuthTokenKey), connection->Session()->AuthToken);
    EXPECT_EQ(credentials.Read(NakamaConnection::RefreshTokenKey), connection->Session()->RefreshToken);

    struct stat info {};
    ASSERT_EQ(::stat(credentials.Path().c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits. 0600 lets the owner read and
    // write and gives group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Bearer credentials never reach the plain preference store.
    game.preferences.Save();
    for (const auto& entry : std::filesystem::directory_iterator(game.folder.Path()))
        if (entry.path() != credentials.Path()) {
            EXPECT_EQ(FileText(entry.path()).find(connection->Session()->AuthToken), std::string::npos) << entry.path();
        }
    auto user = connection->GetUserInfo();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->UserId, connection->Session()->UserId);
}

TEST_F(ConnectionTest, StoredSessionIsReusedWhenItLastsADayAndRefreshedWhenItDoesNot) {
    struct Case {
        int64_t sessionSeconds;
        bool refreshed;
    };
    // The limit is 24 hours, or 86400 seconds. A session of 25 hours (90000) is still good for a
    // day and is reused, one of 23 hours (82800) is not and gets refreshed.
    for (const Case& c : {Case{25 * 3600, false}, Case{23 * 3600, true}}) {
        gametest::TempFolder folder;
        auto settings = ServerSettingsIn(folder.Path());
        settings.sessionSeconds = c.sessionSeconds;
        // Stops the old server first. Assigning over it would build the new one while the old one
        // was still running.
        server.reset();
        StartServer(settings);
        // Otherwise the second case would begin with the token issued by the first case's server.
        credentials.Erase(NakamaConnection::AuthTokenKey);
        Make();
        ASSERT_TRUE(Login());
        const std::string first = connection->Session()->AuthToken;
        // A refreshed token is issued at a later second than the first one.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        // The new connection has no session in memory, so what it starts from can only come from
        // the credential store.
        Make();
        ASSERT_TRUE(Login());
        EXPECT_EQ(successes, 1);
        // An equal token means the stored session was reused, a different one that the server
        // issued a new one.
        EXPECT_EQ(connection->Session()->AuthToken != first, c.refreshed) << c.sessionSeconds;
        // A refreshed token must be written back, or the next start would work from the old one.
        EXPECT_EQ(credentials.Read(NakamaConnection::AuthTokenKey), connection->Session()->AuthToken);
    }
}

TEST_F(ConnectionTest, RefusedRefreshLogsInByDeviceAgainWithoutFailing) {
    StartServer();
    // With 60 seconds left the token is far below the one day limit, so the client has to refresh.
    // The refresh token is nonsense and the server refuses it, which leaves the login by device.
    credentials.Write(NakamaConnection::AuthTokenKey, ForgedToken(game::UnixNow() + 60));
    credentials.Write(NakamaConnection::RefreshTokenKey, "not-a-refresh-token");
    Make();
    ASSERT_TRUE(Login());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    // Shows that the session came from the device login and not from the claims of the forged
    // token.
    EXPECT_NE(connection->Session()->UserId, "7b1d5c2e-0000-4000-8000-000000000002");
}

TEST_F(ConnectionTest, UnreachableServerEndsInLoginFailAndKeepsTheStoredTokens) {
    // Written before Make and Login, so the login finds it in the store.
    credentials.Write(NakamaConnection::AuthTokenKey, "kept");
    Make();
    ASSERT_TRUE(Login()); // the port of no server
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(connection->GetUserInfo());
    // A server that can't be reached says nothing about whether a token is still good, so the
    // failure must not erase it.
    EXPECT_EQ(credentials.Read(NakamaConnection::AuthTokenKey), "kept");
}

TEST_F(ConnectionTest, WrongServerKeyFailsTheLogin) {
    auto settings = ServerSettingsIn(serverFolder.Path());
    // Config sets only the port, so the client keeps its default key and the two no longer match.
    settings.serverKey = "anotherkey";
    StartServer(settings);
    Make();
    ASSERT_TRUE(Login());
    EXPECT_EQ(failures, 1);
}

TEST_F(ConnectionTest, RpcJoinSendAndLeaveAMatch) {
    StartServer();
    Make();
    ASSERT_TRUE(Login());
    std::optional<game::NetResult<game::StringMap>> answer;
    connection->SendRpcAsync(game::ZentoRPC::GET_MATCH, "{}", [&](game::NetResult<game::StringMap> r) { answer = r; });
    ASSERT_TRUE(Await([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->Ok()) << answer->error;
    // The id found by the search is the one joined, sent to and left below.
    const std::string matchId = answer->value->at("matchId");
    ASSERT_FALSE(matchId.empty());

    std::optional<game::NetResult<game::JoinedMatch>> joined;
    connection->JoinMatchAsync(matchId, {}, [&](game::NetResult<game::JoinedMatch> r) { joined = r; });
    ASSERT_TRUE(Await([&] { return joined.has_value(); }));
    ASSERT_TRUE(joined->Ok()) << joined->error;
    EXPECT_EQ(joined->value->Id, matchId);

    // For both calls the string is the error text: empty means success, and no value means no
    // answer yet.
    std::optional<std::string> sent, left;
    connection->SendMatchStateAsync(matchId, protocol::OpCode::C_Shoot, R"({"type":"PERFECT","hitPoint":"Hit1"})",
                                    [&](const std::string& e) { sent = e; });
    // Sent without waiting for the shot's answer, so both requests are under way together and the
    // wait below needs both answers.
    connection->LeaveMatchAsync(matchId, [&](const std::string& e) { left = e; });
    ASSERT_TRUE(Await([&] { return sent && left; }));
    EXPECT_EQ(*sent, "");
    EXPECT_EQ(*left, "");

    std::optional<game::NetResult<game::JoinedMatch>> bad;
    // An unknown match must come back as an error. If the callback were never called, a caller
    // would wait for good.
    connection->JoinMatchAsync("not-a-match", {}, [&](game::NetResult<game::JoinedMatch> r) { bad = r; });
    ASSERT_TRUE(Await([&] { return bad.has_value(); }));
    EXPECT_FALSE(bad->Ok());
}

TEST_F(ConnectionTest, AccountNameChangeReachesTheSessionToken) {
    StartServer();
    Make();
    ASSERT_TRUE(Login());
    std::optional<std::string> done;
    connection->UpdateUserName("new_name.1", [&](const std::string& e) { done = e; });
    ASSERT_TRUE(Await([&] { return done.has_value(); }));
    EXPECT_EQ(*done, "");
    EXPECT_EQ(connection->GetUserInfo()->UserName, "new_name.1");
    // One success comes from the login and the second from the rename, so listeners of
    // OnLoginSuccess must expect it more than once in a connection's life.
    EXPECT_EQ(successes, 2);
}

TEST_F(ConnectionTest, LeaveBeforeAnySocketOnlyLogs) {
    Make();
    std::optional<std::string> left;
    connection->LeaveMatchAsync("m", [&](const std::string& e) { left = e; });
    // No frame is stepped, so the callback has to run inside the call. The comparison also fails
    // if it never ran, because an optional without a value doesn't equal an empty string.
    EXPECT_EQ(left, "");
}

TEST(MockConnection, AnswersTheMatchSearchOnlyLaterOnTheMainThread) {
    // Nothing but the Drain call below runs this queue, so the test decides when an answer can
    // arrive.
    engine::MainThreadQueue mainThread;
    game::NakamaMockConnection mock(mainThread);
    mock.Init();
    std::optional<game::NetResult<game::StringMap>> search, other;
    const auto caller = std::this_thread::get_id();
    std::thread::id answeredOn;
    mock.SendRpcAsync(game::ZentoRPC::GET_MATCH, "{}", [&](auto r) {
        search = r;
        answeredOn = std::this_thread::get_id();
    });
    mock.SendRpcAsync(game::ZentoRPC::ADD_FRIEND, "{}", [&](auto r) { other = r; });
    EXPECT_FALSE(search || other) << "never inside the call";
    // An answer that gets lost then fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(search && other) && std::chrono::steady_clock::now() < deadline) {
        mainThread.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(search && search->value);
    // The callback ran on the thread that drained the queue, so game code can touch its objects in
    // it without locks.
    EXPECT_EQ(answeredOn, caller);
    EXPECT_EQ(search->value->at("matchId"), game::NakamaMockConnection::MOCK_MATCH_ID);
    ASSERT_TRUE(other);
    // The mock does answer other calls, but without a value, so a caller has to check before
    // reading one.
    EXPECT_FALSE(other->value);
    std::optional<std::string> joined;
    mock.SendMatchStateAsync("m", protocol::OpCode::C_Shoot, "{}", [&](const std::string& e) { joined = e; });
    EXPECT_FALSE(joined->empty());
}

TEST(MatchData, MalformedPushesAreRefusedWithAReason) {
    const std::string data = protocol::Base64Encode(R"({"matchState":3})");
    struct Case {
        json push;
        bool ok;
    };
    // The first two rows show what is accepted: either spelling of the keys, the op code as text
    // or as a number, and a push without data. Each refused row breaks one rule, and the last is
    // not an object at all.
    const Case cases[] = {
        {{{"match_id", "m.n"}, {"op_code", "1"}, {"data", data}}, true},
        {{{"matchId", "m.n"}, {"opCode", 5}}, true},
        {{{"op_code", "1"}, {"data", data}}, false},                        // no match id
        {{{"match_id", "m.n"}, {"op_code", "x"}}, false},                   // op code not a number
        {{{"match_id", "m.n"}, {"op_code", "0"}}, false},                   // op code 0 is never used
        {{{"match_id", "m.n"}, {"op_code", "1"}, {"data", "%%%"}}, false},  // not base64
        {{{"match_id", "m.n"}, {"op_code", "1"}, {"presence", 3}}, false},  // presence not an object
        {json::array(), false},
    };
    for (const Case& c : cases) {
        std::string why;
        auto state = game::NakamaSocket::DecodeMatchData(c.push, why);
        EXPECT_EQ(state.has_value(), c.ok) << c.push.dump() << " " << why;
        // A reason is required only for a refusal.
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
        }
    }
    std::string why;
    // Decodes the first row again for its content: the op code text "1" becomes the number 1, and
    // the data comes back as plain JSON.
    auto state = game::NakamaSocket::DecodeMatchData(cases[0].push, why);
    EXPECT_EQ(state->State, R"({"matchState":3})");
    EXPECT_EQ(state->OpCode, 1);
}

TEST(Credentials, FileIsPrivateReplacedWholeAndNarrowedWhenWidened) {
    gametest::TempFolder folder;
    engine::FileCredentialStore store(folder.Path());
    // Nothing has been written yet, so a missing file has to read as no value and not as an error.
    EXPECT_FALSE(store.Read("a"));
    ASSERT_TRUE(store.Write("a", "1"));
    ASSERT_TRUE(store.Write("b", "2"));
    // Both keys share one file, so removing one must keep the other.
    store.Erase("a");
    EXPECT_FALSE(store.Read("a"));
    EXPECT_EQ(store.Read("b"), "2");
    ::chmod(store.Path().c_str(), 0644);
    // This read is what narrows the file: the mode was widened to 0644 just before, and no write
    // comes between it and the check for 0600.
    EXPECT_EQ(store.Read("b"), "2");
    struct stat info {};
    ::stat(store.Path().c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A leftover temporary file would be a second copy of the credentials on disk.
    EXPECT_FALSE(std::filesystem::exists(store.Path().string() + ".tmp"));
    // The unnamed stream closes at the end of the statement, so the broken text is on disk before
    // the next read. A damaged file reads as empty, and the next write replaces it with a good
    // one.
    std::ofstream(store.Path()) << "not json";
    EXPECT_FALSE(store.Read("b"));
    EXPECT_TRUE(store.Write("c", "3"));
    EXPECT_EQ(store.Read("c"), "3");
}

} // namespace
} // namespace networktest
