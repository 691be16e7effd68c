// Bad input over HTTP and the socket: each gets the protocol's answer, the server keeps
// running and the players of a match are not disturbed.
#include "tests/server/ServerTestSupport.h"

#include "server/Crypto.h"
#include "server/TokenSigner.h"
#include "server/protocol/Base64.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>

namespace servertest {
namespace {

// Drives a real server with input that is wrong in some way and checks the reply, then checks that
// the server still works. The HTTP, RPC and socket tests run tables: a row holds one bad message
// and the answer it must get, and a loop sends the rows in turn to the same server. The remaining
// tests cover an oversized body, bad data inside a running match, random damage to valid
// envelopes, and the socket upgrade. The test framework builds a new fixture for each test, so
// each starts with its own directory, server and logged-in account, and no state passes between
// tests.
class MalformedInputTest : public ::testing::Test {
  protected:
    // The order of these three members matters. They are initialised from top to bottom, and the
    // server needs the directory's path while the login needs the server's port. Destruction runs
    // the other way, so the server stops before its directory goes.
    TempDir dir;
    std::unique_ptr<TestServer> srv = std::make_unique<TestServer>(FastSettings(dir.Path()));
    // The user name is used again later: one row tries to take it in another letter case, and the
    // HTTP test ends by checking that the account still has it.
    TestAccount user = Authenticate(srv->Port(), "device-malformed-1", "malformed_user");
    uint16_t Port() const { return srv->Port(); }
};

// First builds several tokens that are each wrong in exactly one respect, then runs the table. A
// refused token therefore points to one particular check.
TEST_F(MalformedInputTest, HttpRequestsGetTheProtocolsErrors) {
    const std::string key = BasicAuth("defaultkey");
    const std::string bearer = Bearer(user.token);
    server::TokenSigner signer(TEST_SECRET);
    server::TokenSigner otherSigner("some-other-secret-0123456789abcdef");
    int64_t now = int64_t(std::time(nullptr));
    // The claims are read back from the genuine token, so the tokens issued from them below carry
    // the real user's data and differ only where the test wants them to.
    server::TokenClaims claims = *signer.Verify(server::TokenKind::Session, user.token, now);
    std::string forged = otherSigner.Issue(server::TokenKind::Session, claims);
    // Keeps the real payload under a header that claims no signature, and ends in a dot so that
    // the third part is there but empty. The payload is cut out between the first and the last
    // dot: for "aa.bbb.c" these are at 2 and 6, so substr(3, 3) gives "bbb".
    std::string unsignedToken =
        protocol::Base64UrlEncode(R"({"alg":"none","typ":"JWT"})") + "." +
        user.token.substr(user.token.find('.') + 1, user.token.rfind('.') - user.token.find('.') - 1) + ".";
    // Our key, but a header naming another algorithm: only the server's own header passes.
    std::string otherHeaderInput = protocol::Base64UrlEncode(R"({"alg":"HS512","typ":"JWT"})") + "." +
        user.token.substr(user.token.find('.') + 1, user.token.rfind('.') - user.token.find('.') - 1);
    // The signing key is not the secret itself but an HMAC made from it and the text
    // "session-token". With that key the signature truly matches the changed header, so only a
    // check of the header can refuse this token. If the server derives its key differently, this
    // line must follow, or the row would pass for the wrong reason.
    std::string otherHeader = otherHeaderInput + "." +
        protocol::Base64UrlEncode(server::HmacSha256(server::HmacSha256(TEST_SECRET, "session-token"), otherHeaderInput));
    // This one is signed properly with the right secret, so the refusal has to come from looking
    // at the user id.
    server::TokenClaims notUuid = claims;
    notUuid.userId = "not-a-uuid";
    const std::string auth = "/v2/account/authenticate/device";

    // `status` is the HTTP status and `code` is the number in the JSON body. The two are checked
    // separately, as in 401 with 16 or 409 with 6.
    struct Case {
        const char* name;
        std::string method, target, body, authorization;
        int status;
        int code;
        std::string message; // empty: any
    };
    // A row spoils one thing and keeps the rest valid, so that no earlier check answers in its
    // place. The lengths sit at or beyond the limits: 129 bytes is one over the allowed 128, and
    // "short" has 5 where 10 are needed. "MALFORMED_user" must clash with the fixture's
    // "malformed_user", which pins down that letter case does not make a name different.
    const Case cases[] = {
        {"no server key", "POST", auth, R"({"id":"device-malformed-1"})", "", 401, 16, "Server key required"},
        {"wrong server key", "POST", auth, R"({"id":"device-malformed-1"})", BasicAuth("wrong"), 401, 16,
         "Server key invalid"},
        {"server key not base64", "POST", auth, R"({"id":"device-malformed-1"})", "Basic %%%", 401, 16,
         "Server key invalid"},
        {"bearer instead of key", "POST", auth, R"({"id":"device-malformed-1"})", bearer, 401, 16,
         "Server key required"},
        {"body not JSON", "POST", auth, "{", key, 400, 3, ""},
        {"id of wrong type", "POST", auth, R"({"id":12345678901})", key, 400, 3, ""},
        {"vars of wrong type", "POST", auth, R"({"id":"device-malformed-1","vars":[1]})", key, 400, 3, ""},
        {"no device id", "POST", auth, "{}", key, 400, 3, "Device ID is required."},
        {"short device id", "POST", auth, R"({"id":"short"})", key, 400, 3,
         "Device ID invalid, must be 10-128 bytes."},
        {"long device id", "POST", auth, json{{"id", std::string(129, 'd')}}.dump(), key, 400, 3,
         "Device ID invalid, must be 10-128 bytes."},
        {"space in device id", "POST", auth, R"({"id":"device with space"})", key, 400, 3,
         "Device ID invalid, no spaces or control characters allowed."},
        {"control character in user name", "POST", auth + "?username=bad%01name",
         R"({"id":"device-new-00001"})", key, 400, 3, ""},
        {"unknown device with create=false", "POST", auth + "?create=false", R"({"id":"device-unknown-01"})",
         key, 404, 5, "User account not found."},
        {"user name in use", "POST", auth + "?username=MALFORMED_user", R"({"id":"device-new-00002"})", key,
         409, 6, "Username is already in use."},
        {"no session token", "GET", "/v2/account", "", "", 401, 16, "Auth token required"},
        {"garbage session token", "GET", "/v2/account", "", Bearer("abc.def.ghi"), 401, 16,
         "Auth token invalid"},
        {"token signed with another secret", "GET", "/v2/account", "", Bearer(forged), 401, 16,
         "Auth token invalid"},
        {"unsigned token", "GET", "/v2/account", "", Bearer(unsignedToken), 401, 16, "Auth token invalid"},
        {"signed token under another header", "GET", "/v2/account", "", Bearer(otherHeader), 401, 16, "Auth token invalid"},
        {"refresh token as session token", "GET", "/v2/account", "", Bearer(user.refreshToken), 401, 16,
         "Auth token invalid"},
        {"user id not a UUID", "GET", "/v2/account", "",
         Bearer(signer.Issue(server::TokenKind::Session, notUuid)), 401, 16, "Auth token invalid"},
        {"key instead of bearer", "GET", "/v2/account", "", key, 401, 16, "Auth token required"},
        {"empty user name", "PUT", "/v2/account", R"({"username":""})", bearer, 400, 3,
         "Username invalid, must be 1-128 bytes."},
        {"display name of wrong type", "PUT", "/v2/account", R"({"display_name":7})", bearer, 400, 3, ""},
        {"no refresh token", "POST", "/v2/account/session/refresh", "{}", key, 400, 3,
         "Refresh token is required."},
        {"session token as refresh token", "POST", "/v2/account/session/refresh",
         json{{"token", user.token}}.dump(), key, 401, 16, "Refresh token invalid or expired."},
        {"refresh without key", "POST", "/v2/account/session/refresh",
         json{{"token", user.refreshToken}}.dump(), "", 401, 16, "Server key required"},
        {"unknown path", "GET", "/v2/nothing", "", bearer, 404, 5, ""},
        {"bad escape in URL", "GET", "/v2/account?x=%zz", "", bearer, 400, 3, ""},
        {"notification limit out of range", "GET", "/v2/notification?limit=0", "", bearer, 400, 3, ""},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after one fails, and the row's name in
    // the output tells which it was. A body without a code reads as -1, which no row expects, so
    // it counts as a failure.
    for (const Case& c : cases) {
        HttpResult r = Http(Port(), c.method, c.target, c.body, c.authorization);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
        json j = r.Json();
        EXPECT_EQ(j.value("code", -1), c.code) << c.name << ": " << r.body;
        if (!c.message.empty()) {
            EXPECT_EQ(j.value("message", ""), c.message) << c.name;
        }
    }
    // Still serving, and the account untouched by the failed attempts.
    EXPECT_EQ(Http(Port(), "GET", "/v2/account", "", bearer).Json()["user"]["username"], "malformed_user");
}

// On this route the RPC's id is part of the path and the body is a JSON string whose text is
// itself JSON. Errors can thus arise at either level, and both are tried.
TEST_F(MalformedInputTest, RpcRouteErrorsCarryErrorMessageAndCode) {
    const std::string bearer = Bearer(user.token);
    struct Case {
        const char* name;
        std::string target, body, authorization;
        int status;
        int code;
        std::string message;
    };
    // Wrapping text in json(...) and dumping it gives the quoted form the route wants:
    // {"friendId":5} is sent as "{\"friendId\":5}". The friend id rows go one check deeper each
    // time: wrong type, text that is no user id, a well-formed id nobody has, and finally the
    // caller's own id.
    const Case cases[] = {
        {"no id", "/v2/rpc/", "\"{}\"", bearer, 400, 3, "RPC ID must be set"},
        {"unknown id", "/v2/rpc/no_such_rpc", "\"{}\"", bearer, 404, 5, "RPC function not found"},
        {"no token", "/v2/rpc/get_match", "\"{}\"", "", 401, 16, "Auth token required"},
        {"body not a JSON string", "/v2/rpc/get_match", R"({"a":1})", bearer, 400, 3, ""},
        {"payload not an object", "/v2/rpc/add_friend", "\"[1,2]\"", bearer, 400, 3, ""},
        {"friend id of wrong type", "/v2/rpc/add_friend", json(R"({"friendId":5})").dump(), bearer, 400, 3,
         "friendId is required"},
        {"friend id not a user id", "/v2/rpc/add_friend",
         json(R"({"friendId":"x'; DROP TABLE users; --"})").dump(), bearer, 400, 3,
         "friendId must be a user id"},
        {"unknown friend", "/v2/rpc/add_friend",
         json(R"({"friendId":"00000000-0000-4000-8000-000000000000"})").dump(), bearer, 400, 3,
         "Friend not found"},
        {"self as friend", "/v2/rpc/add_friend", json(json{{"friendId", user.userId}}.dump()).dump(), bearer,
         400, 3, "Cannot add yourself as a friend"},
    };
    for (const Case& c : cases) {
        HttpResult r = Http(Port(), "POST", c.target, c.body, c.authorization);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
        json j = r.Json();
        EXPECT_EQ(j.value("code", -1), c.code) << c.name;
        // Beyond the code and message, replies on this route must also have an "error" key, which
        // the plain HTTP test does not ask for.
        EXPECT_TRUE(j.contains("error")) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(j.value("message", ""), c.message) << c.name;
        }
    }
    // The raw form: ?unwrap takes the payload as the body and answers with the raw result.
    HttpResult raw = Http(Port(), "POST", "/v2/rpc/get_active_event?unwrap", "{}", bearer);
    ASSERT_EQ(raw.status, 200);
    EXPECT_TRUE(raw.Json().contains("eventName"));
}

// The id is also far over the 128 bytes allowed, which would give 400. Expecting 413 shows that
// the size of the body is judged before its content.
TEST_F(MalformedInputTest, OversizedBodyIsRefused) {
    HttpResult r = Http(Port(), "POST", "/v2/account/authenticate/device",
                        json{{"id", std::string(200000, 'x')}}.dump(), BasicAuth("defaultkey"));
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(Http(Port(), "GET", "/healthcheck").status, 200);
}

TEST_F(MalformedInputTest, SocketEnvelopesGetErrorsOrClose) {
    // Has the form of a match id but belongs to no match, so it gets past the format check and
    // must earn code 4, where "not-a-match" earns 3.
    const std::string anyMatch = "2f0f4a54-9a3f-4a8e-9a55-1a2b3c4d5e6f.dribblon";
    // How a socket may answer: close, with no error looked for; send an error and then close; or
    // send an error and go on working.
    enum Outcome { CLOSE, ERROR_THEN_CLOSE, ERROR_STAYS_OPEN };
    struct Case {
        const char* name;
        std::string text;
        Outcome outcome;
        int code; // for errors
    };
    // Envelopes that cannot be read as the protocol's types end the connection, even when their
    // cid is fine, as with a match_id of 42. Those that can be read but ask for something
    // impossible get an error and keep it. The two rows between them, with no message or an
    // unknown one, get both. The 5000 spaces of payload alone push that frame over 4096 bytes.
    const Case cases[] = {
        {"not JSON", "hello", CLOSE, 0},
        {"JSON array", "[1,2]", CLOSE, 0},
        {"cid of wrong type", R"({"cid":5,"ping":{}})", CLOSE, 0},
        {"two messages", R"({"cid":"1","ping":{},"rpc":{"id":"get_match"}})", CLOSE, 0},
        {"message not an object", R"({"cid":"1","match_join":"x"})", CLOSE, 0},
        {"field of wrong type", R"({"cid":"1","match_join":{"match_id":42}})", CLOSE, 0},
        {"unknown field", R"({"cid":"1","match_join":{"match_id":"x","bogus":1}})", CLOSE, 0},
        {"metadata not strings", R"({"cid":"1","match_join":{"match_id":"x","metadata":{"k":1}}})", CLOSE, 0},
        {"op code not a number", R"({"match_data_send":{"match_id":"x","op_code":"abc"}})", CLOSE, 0},
        {"data not base64", R"({"match_data_send":{"match_id":"x","op_code":"1001","data":"!!!!"}})", CLOSE,
         0},
        {"frame over 4096 bytes",
         json{{"cid", "1"}, {"rpc", {{"id", "get_match"}, {"payload", std::string(5000, ' ')}}}}.dump(),
         CLOSE, 0},
        {"no message", R"({"cid":"1"})", ERROR_THEN_CLOSE, 2},
        {"unknown message", R"({"cid":"1","channel_join":{}})", ERROR_THEN_CLOSE, 1},
        {"malformed match id", R"({"cid":"1","match_join":{"match_id":"not-a-match"}})", ERROR_STAYS_OPEN, 3},
        {"unknown match", json{{"cid", "1"}, {"match_join", {{"match_id", anyMatch}}}}.dump(),
         ERROR_STAYS_OPEN, 4},
        {"unknown RPC", R"({"cid":"1","rpc":{"id":"no_such_rpc"}})", ERROR_STAYS_OPEN, 6},
        {"RPC with bad payload", R"({"cid":"1","rpc":{"id":"add_friend","payload":"[1]"}})", ERROR_STAYS_OPEN,
         3},
    };
    // Every row gets its own connection, since many rows end theirs.
    for (const Case& c : cases) {
        auto socket = WsClient::Connect(Port(), user.token);
        ASSERT_TRUE(socket) << c.name;
        socket->Send(c.text);
        // The close is awaited before the error is looked for, so for ERROR_THEN_CLOSE the error
        // must still be found among what arrived before the connection ended.
        if (c.outcome == CLOSE || c.outcome == ERROR_THEN_CLOSE) {
            EXPECT_TRUE(socket->WaitClosed()) << c.name;
        }
        // The rows that expect an error all send cid "1", and the error must carry it back so that
        // a client can match it to its request.
        if (c.outcome != CLOSE) {
            auto error = socket->WaitFor([](const json& j) { return j.contains("error"); });
            ASSERT_TRUE(error) << c.name;
            EXPECT_EQ((*error)["error"]["code"], c.code) << c.name;
            EXPECT_EQ((*error)["cid"], "1") << c.name;
        }
        // A ping that is answered proves more than a socket that merely has not closed yet: the
        // server still reads from it and replies.
        if (c.outcome == ERROR_STAYS_OPEN) {
            auto pong = socket->Request(json{{"ping", json::object()}});
            EXPECT_TRUE(pong && pong->contains("pong")) << c.name;
        }
    }
    // lowerCamel keys are accepted like snake_case.
    auto socket = WsClient::Connect(Port(), user.token);
    auto reply = socket->Request(json{{"rpc", {{"id", "get_match"}, {"payload", "{}"}}}});
    ASSERT_TRUE(reply && reply->contains("rpc"));
    // The RPC's payload is JSON held in a string, so it is parsed a second time to reach the match
    // id.
    std::string matchId = json::parse((*reply)["rpc"]["payload"].get<std::string>())["matchId"];
    auto joined = socket->Request(json{{"match_join", {{"matchId", matchId}}}});
    ASSERT_TRUE(joined && joined->contains("match")) << joined->dump();
}

// Two players share a private match while a third account is connected but never joins. Bad
// messages come first and one good shot last, and the other player must see the good shot alone.
TEST_F(MalformedInputTest, BadMatchDataNeverReachesOrDisturbsTheOtherPlayer) {
    TestAccount other = Authenticate(Port(), "device-malformed-2");
    TestAccount stranger = Authenticate(Port(), "device-malformed-3");
    std::string matchId = Rpc(Port(), user, "create_private_match")["matchId"];
    auto a = WsClient::Connect(Port(), user.token);
    auto b = WsClient::Connect(Port(), other.token);
    auto c = WsClient::Connect(Port(), stranger.token);
    ASSERT_EQ(JoinMatch(*a, matchId), "");
    ASSERT_EQ(JoinMatch(*b, matchId), "");
    // Shots are held back until the match reports the "Match" state, so that the good one is sent
    // during play.
    ASSERT_TRUE(
        a->WaitForData([](const auto& d) { return d.opCode == 1 && d.payload["matchState"] == "Match"; }));

    // Created only after the joins, so that the counts at the end concern the messages below.
    LogLines log;
    // A stranger's data for a match it has not joined, a bad shot record, an unknown op code.
    c->SendMatchData(matchId, 1001, ShotJson("PERFECT", "Hit1"));
    a->SendMatchData(matchId, 1001, R"({"type":"SWISH","hitPoint":"Hit99"})");
    a->SendMatchData(matchId, 1001, "not json");
    a->SendMatchData(matchId, 77, "{}");
    // Goes out last on the same socket as this player's bad messages. Once it shows up at the
    // other player, the earlier ones have had their chance to show up too.
    a->SendMatchData(matchId, 1001, ShotJson("SUCCESS", "Hit4"));

    auto tick = b->WaitForData([](const auto& d) { return d.opCode == 5 && !d.payload["shoots"].empty(); });
    ASSERT_TRUE(tick);
    // Compares the whole list, so an extra shot from any of the bad messages in the same tick
    // would fail the test.
    EXPECT_EQ(tick->payload["shoots"],
              json::parse(R"([{"EventId":"ScoreBoardUpdate","type":"SUCCESS","hitPoint":"Hit4"}])"));
    EXPECT_EQ(tick->payload["awayScore"], 3);
    EXPECT_FALSE(c->Closed());
    EXPECT_FALSE(b->Closed());
    // Four bad messages give three log lines, because the "Hit99" shot and the "not json" one fall
    // under the same complaint.
    EXPECT_EQ(log.Count("has not joined"), 1u);
    EXPECT_EQ(log.Count("malformed shot"), 1u); // one line, not one per bad message
    EXPECT_EQ(log.Count("not client op codes"), 1u);
}

// Sends 300 damaged copies of valid envelopes. What each one is answered does not matter, only
// that the server still accepts sockets and serves requests afterwards.
TEST_F(MalformedInputTest, MangledEnvelopesNeverTakeTheServerDown) {
    std::string matchId = Rpc(Port(), user, "create_private_match")["matchId"];
    // Starting from valid envelopes and changing little keeps much of the structure, so the damage
    // can reach the code behind the JSON parser instead of failing there every time.
    const std::string valid[] = {
        json{{"cid", "1"}, {"match_join", {{"match_id", matchId}, {"metadata", {{"k", "v"}}}}}}.dump(),
        json{{"match_data_send",
              {{"match_id", matchId}, {"op_code", "1001"}, {"data", "eyJ0eXBlIjoiRkFJTCJ9"}}}}
            .dump(),
        json{{"cid", "2"}, {"rpc", {{"id", "add_friend"}, {"payload", R"({"friendId":"x"})"}}}}.dump(),
        json{{"cid", "3"}, {"match_leave", {{"match_id", matchId}}}}.dump(),
    };
    // A fixed seed gives the same draws on every run, so a failure can be repeated.
    std::mt19937 random(7);
    auto socket = WsClient::Connect(Port(), user.token);
    for (int i = 0; i < 300; ++i) {
        std::string text = valid[random() % std::size(valid)];
        int edits = 1 + int(random() % 4);
        // Makes one to four edits. An erase can leave nothing, and then `random() % text.size()`
        // would divide by zero, hence the check for empty text before each edit.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                text[at] = char(random() % 256);
                break;
            case 1:
                // Removes one to eight bytes. Near the end, erase simply stops at the last byte:
                // at the final position, a length of 8 removes one.
                text.erase(at, 1 + random() % 8);
                break;
            default:
                // The literal has nine characters, and index 9 is its terminating zero, so a NUL
                // byte can be inserted as well. Changing the set means changing the 10 with it.
                text.insert(at, 1, "{}[]\":,0\xff"[random() % 10]);
                break;
            }
        }
        // A damaged envelope may rightly cost the connection, so a closed socket is replaced and
        // only a failed reconnect counts as an error.
        if (!socket || socket->Closed())
            socket = WsClient::Connect(Port(), user.token);
        ASSERT_TRUE(socket) << "the server stopped accepting sockets after " << i << " messages";
        socket->Send(text);
    }
    socket.reset();
    EXPECT_EQ(Http(Port(), "GET", "/healthcheck").status, 200);
    // The health check shows that the server runs; this request shows that logins and account
    // reads still work with the old token.
    EXPECT_EQ(Http(Port(), "GET", "/v2/account", "", Bearer(user.token)).status, 200);
}

// The refresh token is genuine but of the wrong kind, so it is refused like garbage. The last line
// makes the same request with the session token and gets 101, the switch to the socket protocol,
// which shows that the 401s came from the tokens and not from the request.
TEST_F(MalformedInputTest, UpgradeWithoutValidTokenGets401) {
    EXPECT_EQ(UpgradeStatus(Port(), ""), 401);
    EXPECT_EQ(UpgradeStatus(Port(), user.refreshToken), 401);
    EXPECT_EQ(UpgradeStatus(Port(), "garbage"), 401);
    EXPECT_EQ(UpgradeStatus(Port(), user.token), 101);
}

} // namespace
} // namespace servertest
