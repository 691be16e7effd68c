// The authoritative social match over real sockets: states, ticks, shot relay, bots,
// replays and departures.
#include "tests/server/ServerTestSupport.h"

#include "server/Shards.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace servertest {
namespace {

using Data = WsClient::Data;

// Op codes of match data: the tests read those with S_ and send those with C_. None may be 0,
// which MatchData() takes as no filter.
constexpr int64_t S_STATE = 1, S_JOINED = 2, S_LEFT = 3, S_PRESENCES = 4, S_TICK = 5, C_SHOOT = 1001,
                  C_REPLAY = 1002;

// Lists the states one client was told of, in order of arrival and since its last ClearReceived().
std::vector<std::string> States(const WsClient& c) {
    std::vector<std::string> out;
    for (const auto& d : c.MatchData(S_STATE))
        out.push_back(d.payload["matchState"]);
    return out;
}

// True once the state has been announced at some point, even if the match has moved on since:
// "Match" still passes after "MatchResult" arrived. Clear the inbox first to wait for a later
// cycle. The op code is tested first because other payloads need not have a matchState.
bool InState(WsClient& c, const std::string& state, double seconds = 3) {
    return c
        .WaitForData([&](const Data& d) { return d.opCode == S_STATE && d.payload["matchState"] == state; },
                     seconds)
        .has_value();
}

// Joins the shots of all received ticks into one list. A tick may carry none or several: ticks
// with [], [x, y] and [z] give [x, y, z].
json RelayedShots(const WsClient& c) {
    json all = json::array();
    for (const auto& t : c.MatchData(S_TICK)) {
        for (const auto& s : t.payload["shoots"])
            all.push_back(s);
    }
    return all;
}

// Each test calls Start() itself, so it can adjust the settings first; Port() must not be used
// before that.
class SocialMatchTest : public ::testing::Test {
  protected:
    void Start(server::ServerSettings settings) { srv = std::make_unique<TestServer>(std::move(settings)); }
    uint16_t Port() const { return srv->Port(); }

    // Declared before `srv` and therefore destroyed after it, so the server has stopped by the
    // time its folder is removed.
    TempDir dir;
    std::unique_ptr<TestServer> srv;
};

TEST_F(SocialMatchTest, TwoPlayersPlayACycleAndReplayWhenBothAsk) {
    Start(FastSettings(dir.Path()));
    TestAccount alice = Authenticate(Port(), "device-match-alice", "alice");
    TestAccount bob = Authenticate(Port(), "device-match-bob", "bob");
    std::string matchId = Rpc(Port(), alice, "create_private_match")["matchId"];
    auto a = WsClient::Connect(Port(), alice.token);
    auto b = WsClient::Connect(Port(), bob.token);

    auto joinA = a->Request(json{{"match_join", {{"match_id", matchId}, {"metadata", json::object()}}}});
    ASSERT_TRUE(joinA && joinA->contains("match"));
    EXPECT_EQ((*joinA)["match"]["authoritative"], true);
    EXPECT_FALSE((*joinA)["match"].contains("presences")); // the joiner is not counted
    EXPECT_EQ((*joinA)["match"]["self"]["user_id"], alice.userId);
    ASSERT_TRUE(InState(*a, "Lobby"));

    auto joinB = b->Request(json{{"match_join", {{"match_id", matchId}}}});
    ASSERT_TRUE(joinB && joinB->contains("match"));
    EXPECT_EQ((*joinB)["match"]["size"], 1);
    EXPECT_EQ((*joinB)["match"]["presences"][0]["user_id"], alice.userId);
    auto presence = a->WaitFor([](const json& j) { return j.contains("match_presence_event"); });
    ASSERT_TRUE(presence);
    EXPECT_EQ((*presence)["match_presence_event"]["joins"][0]["username"], "bob");
    auto joined = a->WaitForData(
        [&](const Data& d) { return d.opCode == S_JOINED && d.payload["userId"] == bob.userId; });
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->payload, json({{"userId", bob.userId}, {"userName", "bob"}, {"data", ""}}));
    // Waits for a list with two entries, because an earlier one may have been sent while alice was
    // alone.
    auto info = a->WaitForData(
        [](const Data& d) { return d.opCode == S_PRESENCES && d.payload["presences"].size() == 2; });
    ASSERT_TRUE(info);

    ASSERT_TRUE(InState(*a, "Match"));
    ASSERT_TRUE(InState(*b, "Match"));
    // One miss and three scoring shots, so alice should end with 3 * 3 = 9 points.
    const std::vector<std::pair<const char*, const char*>> shotsA = {
        {"PERFECT", "Hit1"}, {"FAIL", "Hit2"}, {"SUCCESS", "Hit3"}, {"SUCCESS", "Hit4"}};
    // Holds the miss as well, since shots that score nothing are relayed too.
    json expectedAtB = json::array();
    // The four pauses add up to about 240 ms of the one-second match, which leaves bob's shot time
    // to count.
    for (auto [type, hit] : shotsA) {
        a->SendMatchData(matchId, C_SHOOT, ShotJson(type, hit));
        expectedAtB.push_back(json::parse(ShotJson(type, hit)));
        std::this_thread::sleep_for(std::chrono::milliseconds(60)); // spread over several ticks
    }
    b->SendMatchData(matchId, C_SHOOT, ShotJson("PERFECT", "Hit20"));

    // Both clients must have seen the end before shots and scores are compared, or late ticks
    // could be missing from their inboxes.
    ASSERT_TRUE(InState(*a, "MatchResult"));
    ASSERT_TRUE(InState(*b, "MatchResult"));
    // Comparing the whole list also catches a state that was skipped or announced twice.
    EXPECT_EQ(States(*a), (std::vector<std::string>{"Lobby", "MatchStarting", "Match", "MatchResult"}));

    // Each shot arrives once, in the order sent, in the opponent's ticks only.
    EXPECT_EQ(RelayedShots(*b), expectedAtB);
    EXPECT_EQ(RelayedShots(*a), json::array({json::parse(ShotJson("PERFECT", "Hit20"))}));

    auto ticksB = b->MatchData(S_TICK);
    // 20 per second over a one-second match; a busy machine may stretch the timer, never burst it.
    ASSERT_GE(ticksB.size(), 5u);
    // One second at tick rate 20 makes 20 ticks; the limit allows two more for the edges of the
    // phase.
    EXPECT_LE(ticksB.size(), 22u);
    EXPECT_EQ(ticksB.back().payload["homeScore"], 3); // bob's own score first
    EXPECT_EQ(ticksB.back().payload["awayScore"], 9); // three scoring shots of alice
    EXPECT_EQ(a->MatchData(S_TICK).back().payload["homeScore"], 9);
    // Starts above any real remaining time, so the first comparison passes. After the loop it
    // holds the last tick's value, which must be exactly zero.
    double previous = 1e9;
    for (const auto& t : ticksB) {
        double left = t.payload["remainingTime"];
        EXPECT_LE(left, previous);
        previous = left;
    }
    EXPECT_EQ(previous, 0.0);

    // One replay request waits for the other player.
    a->ClearReceived();
    // The first cycle's messages have to go, because InState() and WaitForData() search from the
    // start and would find the old "MatchStarting" and ticks.
    b->ClearReceived();
    a->SendMatchData(matchId, C_REPLAY, "");
    // Uses a short wait because this one is expected to run out; 0.3 s fits easily into the five
    // seconds of the result phase, so bob can still answer.
    EXPECT_FALSE(InState(*a, "MatchStarting", 0.3));
    b->SendMatchData(matchId, C_REPLAY, "");
    ASSERT_TRUE(InState(*a, "MatchStarting"));
    ASSERT_TRUE(InState(*b, "Match"));
    auto firstTick = b->WaitForData([](const Data& d) { return d.opCode == S_TICK; });
    ASSERT_TRUE(firstTick);
    EXPECT_EQ(firstTick->payload["homeScore"], 0); // a new cycle starts from zero
    EXPECT_EQ(firstTick->payload["awayScore"], 0);
}

TEST_F(SocialMatchTest, SearchPairsPlayersAndABotFillsAnEmptySeat) {
    auto settings = FastSettings(dir.Path());
    // FastSettings leaves this at 0. With 0.3 s the bot arrives well within the three-second
    // default of the waits below.
    settings.lobbyBotSeconds = 0.3;
    Start(settings);
    TestAccount carol = Authenticate(Port(), "device-match-carol", "carol");
    TestAccount dave = Authenticate(Port(), "device-match-dave", "dave");
    TestAccount erin = Authenticate(Port(), "device-match-erin", "erin");

    // Two searches at once land in one match; the third player, after that match has
    // started, gets another one.
    std::string m1 = Rpc(Port(), carol, "get_match")["matchId"];
    std::string m2 = Rpc(Port(), dave, "get_match")["matchId"];
    EXPECT_EQ(m1, m2);
    auto c = WsClient::Connect(Port(), carol.token);
    auto d = WsClient::Connect(Port(), dave.token);
    ASSERT_EQ(JoinMatch(*c, m1), "");
    ASSERT_EQ(JoinMatch(*d, m1), "");
    // Erin may search only after this: until the match has started, the test could not tell a
    // closed match from one that is merely full.
    ASSERT_TRUE(InState(*c, "MatchStarting"));
    std::string m3 = Rpc(Port(), erin, "get_match")["matchId"];
    EXPECT_NE(m3, m1);
    auto e = WsClient::Connect(Port(), erin.token);
    EXPECT_EQ(JoinMatch(*e, m1), "Match already started");
    ASSERT_EQ(JoinMatch(*e, m3), "");

    // Alone in a public match: after the wait a bot joins as a presence, named as a bot.
    auto botJoined = e->WaitForData(
        [&](const Data& x) { return x.opCode == S_JOINED && x.payload["userId"] != erin.userId; });
    ASSERT_TRUE(botJoined);
    std::string botName = botJoined->payload["userName"];
    EXPECT_THAT(botName, ::testing::StartsWith("Bot_"));
    auto presence = e->WaitFor([](const json& j) { return j.contains("match_presence_event"); });
    ASSERT_TRUE(presence);
    EXPECT_EQ((*presence)["match_presence_event"]["joins"][0]["username"], botName);

    // It plays: its shots arrive in erin's ticks and move the away score.
    ASSERT_TRUE(InState(*e, "MatchResult"));
    json botShots = RelayedShots(*e);
    // The bot's intervals lie between 0.15 and 0.3 s. Even at the longest, shots at 0.3, 0.6 and
    // 0.9 s would fit into the one-second match, so asking for two leaves slack.
    EXPECT_GE(botShots.size(), 2u);
    // The bot's results are not known beforehand, so the expected score is worked out from the
    // shots it made: four shots with one miss give 3 * 3 = 9.
    int scoring = 0;
    for (const auto& s : botShots)
        scoring += s["type"] != "FAIL" ? 1 : 0;
    EXPECT_EQ(e->MatchData(S_TICK).back().payload["awayScore"], 3 * scoring);

    // Against a bot, the one human's replay is enough.
    e->ClearReceived();
    e->SendMatchData(m3, C_REPLAY, "");
    EXPECT_TRUE(InState(*e, "MatchStarting"));
}

TEST_F(SocialMatchTest, PrivateMatchWaitsForItsLinkNotForABot) {
    auto settings = FastSettings(dir.Path());
    settings.lobbyBotSeconds = 0.2;
    Start(settings);
    TestAccount frank = Authenticate(Port(), "device-match-frank", "frank");
    std::string matchId = Rpc(Port(), frank, "create_private_match")["matchId"];
    auto f = WsClient::Connect(Port(), frank.token);
    ASSERT_EQ(JoinMatch(*f, matchId), "");
    // An event that must not happen cannot be waited for, so the test sleeps for three times the
    // bot's wait of 0.2 s before it looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_TRUE(f->MatchData(S_JOINED).size() <= 1u); // at most frank himself
    for (const auto& j : f->MatchData(S_JOINED))
        EXPECT_EQ(j.payload["userId"], frank.userId);
    // A single "Lobby" shows that the match did not start with one player.
    EXPECT_EQ(States(*f), std::vector<std::string>{"Lobby"});
}

// The test server runs two shards; users of both kinds must land with their match.
TEST_F(SocialMatchTest, AUsersSocketAndPrivateMatchShareItsShard) {
    Start(FastSettings(dir.Path()));
    std::set<size_t> homes;
    // Uses several users so that both shards get tried; the set below checks that they did.
    for (int i = 0; i < 8; ++i) {
        TestAccount user = Authenticate(Port(), "device-home-0000" + std::to_string(i));
        std::string matchId = Rpc(Port(), user, "create_private_match")["matchId"];
        auto socket = WsClient::Connect(Port(), user.token);
        auto join = socket->Request(json{{"match_join", {{"match_id", matchId}}}});
        ASSERT_TRUE(join && join->contains("match")) << (join ? join->dump() : "no answer");
        // The join reply names the session, which lets the test work out the socket's shard.
        std::string sessionId = (*join)["match"]["self"]["session_id"];
        // The 2 must equal ioThreads in FastSettings, or the shard computed here would not be the
        // server's.
        size_t home = server::ShardOfId(user.userId, 2);
        EXPECT_EQ(server::ShardOfId(sessionId, 2), home) << "socket of user " << i;
        EXPECT_EQ(server::ShardOfId(matchId, 2), home) << "match of user " << i;
        homes.insert(home);
    }
    EXPECT_EQ(homes.size(), 2u) << "eight users all homed on one shard";
}

// A joiner homed on the other shard: its socket goes to the match's shard on its first join,
// and what it sent behind the join, the relay both ways and the user's notifications (still
// routed by its home shard) all reach it, in order and once.
TEST_F(SocialMatchTest, AJoinersSocketMovesToTheMatchsShardWithNothingLost) {
    Start(FastSettings(dir.Path()));
    TestAccount creator = Authenticate(Port(), "device-move-creator");
    std::string matchId = Rpc(Port(), creator, "create_private_match")["matchId"];
    size_t matchShard = server::ShardOfId(matchId, 2);
    std::optional<TestAccount> joiner;
    // A user's home follows from an id that the server hands out, so the test creates users until
    // one lands on the other shard, giving up after 32.
    for (int i = 0; i < 32 && !joiner; ++i) {
        TestAccount user = Authenticate(Port(), "device-move-joiner-" + std::to_string(i));
        if (server::ShardOfId(user.userId, 2) != matchShard)
            joiner = user;
    }
    ASSERT_TRUE(joiner) << "no user homed on the other shard";
    // Installed before the sockets connect, so that the line about the move is caught. This works
    // because TestServer runs in the test's own process.
    LogLines log;
    auto a = WsClient::Connect(Port(), creator.token);
    auto b = WsClient::Connect(Port(), joiner->token);
    ASSERT_EQ(JoinMatch(*a, matchId), "");
    // Send() is used instead of Request() so that the ping follows without waiting for the join's
    // answer and is on its way while the socket changes shard. The worded cids cannot clash with
    // the numbers that Request() gives out.
    b->Send(json{{"cid", "join"}, {"match_join", {{"match_id", matchId}}}});
    b->Send(json{{"cid", "ping"}, {"ping", json::object()}});
    // The default "" keeps messages without a cid from matching.
    auto cidIs = [](const char* cid) { return [cid](const json& j) { return j.value("cid", "") == cid; }; };
    auto joined = b->WaitFor(cidIs("join"));
    ASSERT_TRUE(joined && joined->contains("match")) << (joined ? joined->dump() : "no answer");
    ASSERT_TRUE(b->WaitFor(cidIs("ping")));
    // The inbox keeps the order of arrival, so collecting the cids shows the order of the replies
    // and also any reply that came twice.
    std::vector<std::string> order;
    for (const auto& j : b->Received()) {
        if (j.contains("cid"))
            order.push_back(j["cid"]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"join", "ping"}));
    EXPECT_EQ(log.Count("moved to shard"), 1u) << "only the joiner's socket changes shard";

    ASSERT_TRUE(InState(*a, "Match") && InState(*b, "Match"));
    a->SendMatchData(matchId, C_SHOOT, ShotJson("SUCCESS", "Hit4"));
    b->SendMatchData(matchId, C_SHOOT, ShotJson("PERFECT", "Hit1"));
    // Many ticks carry no shots, so those are passed over.
    auto shotTick = [](const Data& d) { return d.opCode == S_TICK && !d.payload["shoots"].empty(); };
    auto toB = b->WaitForData(shotTick);
    auto toA = a->WaitForData(shotTick);
    ASSERT_TRUE(toA && toB);
    // Each side must see the other's shot, not its own: alternating the hit points tells the two
    // apart.
    EXPECT_EQ(toB->payload["shoots"][0]["hitPoint"], "Hit4");
    EXPECT_EQ(toA->payload["shoots"][0]["hitPoint"], "Hit1");

    // The friend request goes over HTTP from the creator, so the notification reaches the joiner
    // outside the match's own messages.
    EXPECT_EQ(Rpc(Port(), creator, "add_friend", {{"friendId", joiner->userId}})["friendId"], joiner->userId);
    ASSERT_TRUE(b->WaitFor([](const json& j) { return j.contains("notifications"); }));
    // A full round trip on the same socket gives a second copy time to arrive before the
    // notifications are counted.
    ASSERT_TRUE(b->Request(json{{"ping", json::object()}}));
    size_t copies = 0;
    for (const auto& j : b->Received())
        copies += j.contains("notifications") ? 1 : 0;
    EXPECT_EQ(copies, 1u);

    // The moved socket's close leaves the match like any other.
    b.reset();
    EXPECT_TRUE(a->WaitFor([](const json& j) {
        return j.contains("match_presence_event") && j["match_presence_event"].contains("leaves");
    }));
}

// Public matches open on the searcher's shard, and a search still finds a waiting player on
// the other shard.
TEST_F(SocialMatchTest, PublicMatchesOpenOnTheSearchersShardAndPairAcrossShards) {
    Start(FastSettings(dir.Path()));
    std::vector<TestAccount> byHome[2];
    // Goes on until shard 0 has one user and shard 1 has two: one to wait, one to be paired with
    // them and one to search afterwards. The limit of 32 ends the loop if the homes never spread.
    for (int i = 0; i < 32 && (byHome[0].empty() || byHome[1].size() < 2); ++i) {
        TestAccount user = Authenticate(Port(), "device-search-" + std::to_string(i));
        byHome[server::ShardOfId(user.userId, 2)].push_back(user);
    }
    ASSERT_TRUE(!byHome[0].empty() && byHome[1].size() >= 2) << "users' homes not spread";
    const TestAccount& waiting = byHome[0][0];
    std::string opened = Rpc(Port(), waiting, "get_match")["matchId"];
    // The waiting user was taken from byHome[0], so the new match belongs on shard 0.
    EXPECT_EQ(server::ShardOfId(opened, 2), 0u);
    auto socket = WsClient::Connect(Port(), waiting.token);
    ASSERT_EQ(JoinMatch(*socket, opened), "");

    // This user never opens a socket; the search alone takes the second seat, which is why the
    // next one must get another match.
    EXPECT_EQ(Rpc(Port(), byHome[1][0], "get_match")["matchId"], opened) << "not paired across shards";
    // That match is full now: the next searcher gets a new one, on their own shard.
    std::string next = Rpc(Port(), byHome[1][1], "get_match")["matchId"];
    EXPECT_NE(next, opened);
    EXPECT_EQ(server::ShardOfId(next, 2), 1u);
}

TEST_F(SocialMatchTest, PlayerLeavingMidMatchIsAnnouncedAndTheMatchGoesOn) {
    auto settings = FastSettings(dir.Path());
    // Half a second longer than usual, to leave time for ticks and a shot after hank has gone.
    settings.matchSeconds = 1.5;
    Start(settings);
    TestAccount gina = Authenticate(Port(), "device-match-gina", "gina");
    TestAccount hank = Authenticate(Port(), "device-match-hank", "hank");
    std::string matchId = Rpc(Port(), gina, "create_private_match")["matchId"];
    auto g = WsClient::Connect(Port(), gina.token);
    auto h = WsClient::Connect(Port(), hank.token);
    ASSERT_EQ(JoinMatch(*g, matchId), "");
    ASSERT_EQ(JoinMatch(*h, matchId), "");
    ASSERT_TRUE(InState(*h, "Match"));
    h->SendMatchData(matchId, C_SHOOT, ShotJson("PERFECT", "Hit5"));
    // Makes sure that hank's shot has been counted before his socket closes; otherwise the final
    // score of 3 would depend on timing.
    ASSERT_TRUE(
        g->WaitForData([](const Data& d) { return d.opCode == S_TICK && d.payload["awayScore"] == 3; }));

    h.reset(); // hank's socket closes mid-match
    auto left = g->WaitForData([](const Data& d) { return d.opCode == S_LEFT; });
    ASSERT_TRUE(left);
    EXPECT_EQ(left->payload["userId"], hank.userId);
    ASSERT_TRUE(g->WaitFor([](const json& j) {
        return j.contains("match_presence_event") && j["match_presence_event"].contains("leaves");
    }));

    // Counted after the departure was seen, so any growth comes from ticks sent without hank. At
    // 20 per second, the four more asked for below take about 200 ms.
    size_t ticksBefore = g->MatchData(S_TICK).size();
    g->SendMatchData(matchId, C_SHOOT, ShotJson("SUCCESS", "Hit6"));
    ASSERT_TRUE(InState(*g, "MatchResult"));
    auto ticks = g->MatchData(S_TICK);
    EXPECT_GT(ticks.size(), ticksBefore + 3); // ticks kept coming
    EXPECT_EQ(ticks.back().payload["homeScore"], 3);
    EXPECT_EQ(ticks.back().payload["awayScore"], 3); // hank's points stay on the board

    // Hank comes back on a new socket and takes his seat; a replay then needs only those present.
    auto back = WsClient::Connect(Port(), hank.token);
    ASSERT_EQ(JoinMatch(*back, matchId), "");
    // Cleared after the join and before the requests, so that the "MatchStarting" found below
    // belongs to the replay.
    g->ClearReceived();
    g->SendMatchData(matchId, C_REPLAY, "");
    back->SendMatchData(matchId, C_REPLAY, "");
    EXPECT_TRUE(InState(*g, "MatchStarting"));
}

TEST_F(SocialMatchTest, ShotFloodIsCutAtTheRateLimitWithoutHurtingTheOpponent) {
    auto settings = FastSettings(dir.Path());
    // Five shots at once and two more per second allow about 5 + 2 = 7 in a one-second match; the
    // upper bound of 8 below leaves one to spare.
    settings.shotBurst = 5;
    settings.shotsPerSecond = 2;
    Start(settings);
    TestAccount ivan = Authenticate(Port(), "device-match-ivan", "ivan");
    TestAccount jane = Authenticate(Port(), "device-match-jane", "jane");
    std::string matchId = Rpc(Port(), ivan, "create_private_match")["matchId"];
    auto i = WsClient::Connect(Port(), ivan.token);
    auto j = WsClient::Connect(Port(), jane.token);
    ASSERT_EQ(JoinMatch(*i, matchId), "");
    ASSERT_EQ(JoinMatch(*j, matchId), "");
    ASSERT_TRUE(InState(*i, "Match"));

    LogLines log;
    // Sent without pauses, so nearly all of the 40 arrive before the allowance can refill.
    for (int n = 0; n < 40; ++n)
        i->SendMatchData(matchId, C_SHOOT, ShotJson("PERFECT", "Hit1"));
    // Jane's single shot has to get through during the flood, which shows that the limit is
    // counted per player.
    j->SendMatchData(matchId, C_SHOOT, ShotJson("SUCCESS", "Hit9"));
    ASSERT_TRUE(InState(*j, "MatchResult"));

    size_t relayed = RelayedShots(*j).size();
    EXPECT_GE(relayed, 5u);
    EXPECT_LE(relayed, 8u); // the burst plus what the rate refills within the match
    // Every relayed shot is a PERFECT worth 3 points, so the score matches only if dropped shots
    // add nothing: 7 relayed shots give 21.
    EXPECT_EQ(j->MatchData(S_TICK).back().payload["awayScore"], int(3 * relayed));
    EXPECT_EQ(RelayedShots(*i), json::array({json::parse(ShotJson("SUCCESS", "Hit9"))}));
    // Going over the limit costs ivan his extra shots but not his connection.
    EXPECT_FALSE(i->Closed());
    // The many dropped shots must produce one log line together, not one each.
    EXPECT_EQ(log.Count("shot flood"), 1u);
}

} // namespace
} // namespace servertest
