/*
 * Plays online matches against a server the fixture starts, from login and search through shots
 * and results to leaving, losing the server or dropping a socket. Each simulated player is a
 * Client with its own runtime and stores, while the server and the network thread belong to the
 * fixture and are shared. Requests answer through callbacks, so a test starts one and then steps
 * frames until the callback has set a flag. Tests of message decoding, configuration choice and
 * event order start no server: they build a Client on port 1 and hand it messages directly where
 * they need them. The rest covers link parsing, a launch from a friend link and the server
 * settings.
 */
#include "game/network/DeepLinks.h"
#include "game/network/NakamaConnection.h"
#include "game/network/OnlineSettings.h"
#include "game/network/SocialStateHandler.h"
#include "game/network/SocialStateManager.h"
#include "game/network/ZentoNetworkManager.h"
#include "tests/game/network/NetworkFixture.h"

#include <fstream>

namespace networktest {
namespace {

using game::SocialMatchState;
using game::ZentoNetworkManager;

// One player's game: its own runtime, preference store, credential file and network manager.
struct Client {
    // Both services are registered before the manager is created, and the mock flag and the
    // production entry are set before Init, so Init finds everything in place. The two handlers
    // capture this and write into members, so a Client must stay at the address where it was
    // built.
    explicit Client(engine::NetworkThread& network, uint16_t port) {
        game.runtime->SetService<engine::NetworkThread>(&network);
        game.runtime->SetService<engine::CredentialStore>(&credentials);
        manager = game.scene.CreateGameObject("Network").AddComponent<ZentoNetworkManager>();
        manager->MockConnection = false;
        game::NakamaConnectionConfig config;
        config.port = port;
        manager->m_connectionConfigList.push_back({ZentoNetworkManager::ConnectionConfigId::CLOUD_PROD, config});
        manager->Init();
        social = manager->GetSocialStateManager();
        auto& events = social->GetSocialStateEvents();
        states = events.OnMatchStateUpdate.Connect([this](SocialMatchState s, const auto&) { seen.push_back(s); });
        // Only the newest tick is kept whole, but shots are gathered from every tick, so a shot is
        // still there after later ticks without shots have replaced lastTick.
        ticks = events.OnMatchTick.Connect([this](const game::SocialTickMessage& tick) {
            lastTick = tick;
            for (const auto& shot : tick.shoots) received.push_back(shot);
        });
    }
    gametest::GameHeadless game;
    // Built from game.folder, so game has to stay declared above this member.
    engine::FileCredentialStore credentials{game.folder.Path()};
    ZentoNetworkManager* manager = nullptr;
    game::SocialStateManager* social = nullptr;
    // One entry for each state update in order of arrival, so a state that is announced twice is
    // listed twice.
    std::vector<SocialMatchState> seen;
    std::vector<protocol::ShootEventArguments> received;
    std::optional<game::SocialTickMessage> lastTick;
    engine::Connection states, ticks;
};

// The helpers build on one another: PairUp uses LogIn, Search and Join, and each of those waits
// through AwaitAll. Only the clients passed to AwaitAll are stepped, so a player who must react
// during a wait has to be in its list.
struct SocialTest : NetworkTest {
    // Frames of every client until the condition holds or ten seconds of real time pass.
    template <typename F>
    bool AwaitAll(std::vector<Client*> clients, F&& condition) {
        // The limit is taken from the steady clock, so setting the system clock during a run
        // cannot shorten or stretch it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // Every client gets its frame before the condition is read, so even a condition that
            // already holds costs one frame.
            for (Client* c : clients) c->game.driver.Step();
            if (condition()) return true;
            // Lets real time pass between frames so the server and the network thread can work;
            // without the pause the loop would spin through frames with nothing new to receive.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // No answer in time, an answer without a value and a map without matchId all come back as the
    // same empty id. Only the timeout is also reported as a test failure here, so callers have to
    // check the id themselves.
    std::string Search(Client& c) {
        std::optional<game::NetResult<game::StringMap>> answer;
        c.social->SearchForMatchAsync([&](auto r) { answer = r; });
        EXPECT_TRUE(AwaitAll({&c}, [&] { return answer.has_value(); }));
        return answer && answer->value && answer->value->count("matchId") ? answer->value->at("matchId") : "";
    }
    // The callback delivers an error text, and an empty one means success. On a timeout the &&
    // stops before joined is read, so the unset optional is not dereferenced.
    bool Join(Client& c, const std::string& id) {
        std::optional<std::string> joined;
        c.social->JoinMatchAsync({}, id, [&](const std::string& e) { joined = e; });
        return AwaitAll({&c}, [&] { return joined.has_value(); }) && joined->empty();
    }
    // Matches that tick 20 times a second and start 0.2 s after they fill.
    void StartQuickServer(double matchSeconds) {
        auto settings = ServerSettingsIn(serverFolder.Path());
        settings.tickRate = 20;
        settings.startingSeconds = 0.2;
        settings.matchSeconds = matchSeconds;
        // Only the length of play differs between tests: 1.5 s, about 30 ticks at this rate, lets
        // a match run through to its result, while 60 s keeps it going long enough to be
        // interrupted.
        settings.resultSeconds = 5;
        StartServer(settings);
    }
    // The login callback carries no result, so true means only that it was called in time.
    bool LogIn(Client& c) {
        bool logged = false;
        c.manager->LoginAsync([&] { logged = true; });
        return AwaitAll({&c}, [&] { return logged; });
    }
    // Both logged in and seated in the first one's public match; its id, empty on failure.
    std::string PairUp(Client& a, Client& b) {
        // The order matters: the first player must be seated before the second searches, because
        // the second is expected to be handed the match that is waiting. If the search returns
        // another id the test is marked as failed, but the join still goes to the first player's
        // match.
        if (!LogIn(a) || !LogIn(b)) return "";
        const std::string id = Search(a);
        if (id.empty() || !Join(a, id)) return "";
        EXPECT_EQ(Search(b), id) << "the second searcher is paired into the waiting match";
        return Join(b, id) ? id : "";
    }
};

TEST_F(SocialTest, TwoPlayersPlayAPublicMatchAndSeeEachOthersShots) {
    StartQuickServer(1.5);
    Client a(network, server->Port()), b(network, server->Port());
    const std::string id = PairUp(a, b);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(a.social->GetMatchInfo()->IsJoined());

    // Looks for Match anywhere in the history and not just as the last state, because with 1.5 s
    // of play one client may have moved on by the time the other gets there.
    ASSERT_TRUE(AwaitAll({&a, &b}, [&] {
        return std::count(a.seen.begin(), a.seen.end(), SocialMatchState::Match) > 0 &&
               std::count(b.seen.begin(), b.seen.end(), SocialMatchState::Match) > 0;
    }));
    const protocol::ShootEventArguments shot{protocol::EventId::ScoreBoardUpdate, protocol::HitType::SUCCESS,
                                             protocol::HitId{4}};
    a.social->SendMatchStateAsync(game::ZentoOpCode::C_Shoot, protocol::WriteMessage(shot));
    // The shot is not delivered on its own: it reaches the other client inside a match tick, from
    // which the Client's tick handler copies it into received.
    ASSERT_TRUE(AwaitAll({&a, &b}, [&] { return !b.received.empty(); }));
    EXPECT_EQ(b.received.front(), shot);
    EXPECT_TRUE(a.received.empty()) << "a player is not sent its own shots";

    ASSERT_TRUE(AwaitAll({&a, &b}, [&] {
        return !a.seen.empty() && a.seen.back() == SocialMatchState::MatchResult && !b.seen.empty() &&
               b.seen.back() == SocialMatchState::MatchResult;
    }));
    // Each side sees its own score as home.
    ASSERT_TRUE(a.lastTick && b.lastTick);
    EXPECT_EQ(a.lastTick->homeScore, b.lastTick->awayScore);
    EXPECT_EQ(a.lastTick->awayScore, b.lastTick->homeScore);
    // Read back from the first player's preference store, which shows that the id and the latest
    // state were written out during play and not just held in memory.
    auto saved = game::MatchInfo::RestoreMatch(a.game.preferences);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetMatchId(), id);
    EXPECT_EQ(saved->GetMatchState(), SocialMatchState::MatchResult);

    a.social->LeaveMatchAsync();
    // The Client itself subscribed to this event when it was built and has not disconnected, so a
    // count of zero can only come from leaving.
    EXPECT_EQ(a.social->GetSocialStateEvents().OnMatchTick.Count(), 0u) << "leaving drops every subscriber";
    // Capturing starts after the match has been left, so the shot sent during play cannot be
    // mistaken for this one.
    engine::LogCapture log;
    a.social->SendMatchStateAsync(game::ZentoOpCode::C_Shoot, protocol::WriteMessage(shot));
    EXPECT_FALSE(log.Contains("Match State sending")) << "shots after leaving (training ones) reach no match";
}

// The server stops while players wait in its lobby or play its match: every joined client
// tries to come back, then gives the match up once (counted as abandoned only when it was
// under way) and stops listening to it.
TEST_F(SocialTest, ServerGoneFromALobbyOrAMatchIsGivenUpOnEveryClient) {
    // One player is enough for the lobby, since a match starts only after it fills; the second
    // player is what carries the other case on to Match. The last field is the expected abandoned
    // count: 0 from the lobby, 1 from a running match.
    struct Case {
        const char* stage;
        int players;
        SocialMatchState reached;
        int abandoned;
    };
    for (const Case& c : {Case{"lobby", 1, SocialMatchState::Lobby, 0}, Case{"match", 2, SocialMatchState::Match, 1}}) {
        SCOPED_TRACE(c.stage);
        StartQuickServer(60);
        // Made anew for each case, so the counters checked at the end do not carry over from the
        // case before. The unique_ptr keeps each Client at a fixed address while the vector grows.
        std::vector<std::unique_ptr<Client>> clients;
        std::vector<Client*> all;
        for (int i = 0; i < c.players; ++i) {
            clients.push_back(std::make_unique<Client>(network, server->Port()));
            all.push_back(clients.back().get());
        }
        // Sized once and not resized later, because the handlers write to their own index. Each
        // reason is appended with a semicolon, so giving up twice would read "why;why;" and fail
        // the exact comparison below.
        std::vector<std::string> lost(all.size());
        std::vector<engine::Connection> lostConnections;
        for (size_t i = 0; i < all.size(); ++i) {
            ASSERT_TRUE(LogIn(*all[i]));
            const std::string id = Search(*all[i]);
            ASSERT_TRUE(Join(*all[i], id));
            lostConnections.push_back(all[i]->social->GetSocialStateEvents().OnConnectionLost.Connect(
                [&lost, i](const std::string& why) { lost[i] += why + ";"; }));
        }
        // Every client must have reached the wanted state and be in the match before the server
        // goes, otherwise a slower one would lose it at an earlier stage and end with a different
        // count.
        ASSERT_TRUE(AwaitAll(all, [&] {
            return std::all_of(all.begin(), all.end(), [&](Client* x) {
                return x->social->GetMatchInfo()->GetMatchState() == c.reached && x->social->IsInMatch();
            });
        }));

        // Stops the server for every client at once, so no attempt to come back can succeed. The
        // next case starts its own through StartQuickServer.
        server.reset();
        ASSERT_TRUE(AwaitAll(all, [&] {
            return std::all_of(lost.begin(), lost.end(), [](const std::string& l) { return !l.empty(); });
        }));
        // Runs on well after the first notice, so that a second one, if it came, would be in lost
        // before the comparison.
        for (int frame = 0; frame < 120; ++frame)
            for (Client* x : all) x->game.driver.Step();
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(lost[i], "the game server went away;") << "given up once, with the reason";
            EXPECT_FALSE(all[i]->social->IsInMatch());
            EXPECT_EQ(all[i]->social->Record().abandoned, c.abandoned);
            EXPECT_EQ(all[i]->social->Record().matchesPlayed, 0);
            EXPECT_EQ(all[i]->social->GetSocialStateEvents().OnMatchTick.Count(), 0u) << "nobody listens to a lost match";
        }
    }
}

TEST_F(SocialTest, ADroppedSocketComesBackIntoTheMatchAndPlaysOn) {
    StartQuickServer(60);
    Client a(network, server->Port()), b(network, server->Port());
    const std::string id = PairUp(a, b);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(AwaitAll({&a, &b}, [&] { return b.social->GetMatchInfo()->GetMatchState() == SocialMatchState::Match; }));
    // Has to stay false to the end: OnConnectionLost stands for a match that was given up, and a
    // drop that is recovered from must not raise it.
    bool lost = false;
    auto onLost = b.social->GetSocialStateEvents().OnConnectionLost.Connect([&](const std::string&) { lost = true; });

    engine::LogCapture log;
    // Cuts only this client's socket. The server and the other player carry on, so there is still
    // a seat to come back to.
    b.manager->GetGameObject().GetComponent<game::NakamaConnection>()->DropSocket();
    // Waits for the log line with this match's id, since the match state alone would not tell a
    // client that has returned from one that has not yet noticed the drop.
    ASSERT_TRUE(AwaitAll({&a, &b}, [&] { return log.Contains("online: back in match " + id); }));
    const protocol::ShootEventArguments shot{protocol::EventId::ScoreBoardUpdate, protocol::HitType::PERFECT,
                                             protocol::HitId{7}};
    a.social->SendMatchStateAsync(game::ZentoOpCode::C_Shoot, protocol::WriteMessage(shot));
    ASSERT_TRUE(AwaitAll({&a, &b}, [&] { return !b.received.empty(); })) << "the seat taken back gets the ticks";
    EXPECT_EQ(b.received.back(), shot);
    EXPECT_TRUE(b.social->IsInMatch());
    EXPECT_FALSE(lost);
}

TEST_F(SocialTest, MessagesAreDecodedByOpCodeAndMalformedOnesDropped) {
    Client c(network, 1);
    // No server is started and nobody logs in; in testing mode the join is enough to give the
    // messages below a match to act on.
    c.social->SetTesting(true);
    c.social->JoinMatchAsync({}, "", {});
    int joined = 0;
    auto onJoined = c.social->GetSocialStateEvents().OnMatchPlayerJoined.Connect([&](const auto&) { ++joined; });
    auto feed = [&](protocol::OpCode code, const std::string& payload) {
        c.social->OnReceivedMatchState({"test-match", static_cast<int64_t>(code), payload, std::nullopt});
    };
    // The event is raised for each of the three joins, but the presence list holds one entry per
    // id. The repeated u1 adds nothing, U1 differs by case and is added, and the leave takes out
    // u1, so the list goes from one entry to two and ends with U1 alone.
    feed(protocol::OpCode::S_PlayerJoined, R"({"userId":"u1","userName":"one","data":""})");
    feed(protocol::OpCode::S_PlayerJoined, R"({"userId":"u1","userName":"one","data":""})");
    feed(protocol::OpCode::S_PlayerJoined, R"({"userId":"U1","userName":"other","data":""})");
    feed(protocol::OpCode::S_PlayerLeft, R"({"userId":"u1","userName":"one","data":""})");
    EXPECT_EQ(joined, 3);
    ASSERT_EQ(c.social->GetMatchInfo()->GetPresenceList().size(), 1u);
    EXPECT_EQ(c.social->GetMatchInfo()->GetPresenceList()[0].UserId, "U1");

    feed(protocol::OpCode::S_MatchTick, R"({"homeScore":2,"awayScore":3,"remainingTime":10.5,"shoots":[]})");
    ASSERT_TRUE(c.lastTick);
    EXPECT_TRUE(c.lastTick->shoots.empty());
    // One update has to do two things: raise the event, which fills seen, and change the state
    // held in the match info.
    feed(protocol::OpCode::S_StateUpdate, R"({"matchState":"Match","time":3})");
    EXPECT_EQ(c.seen, std::vector<SocialMatchState>{SocialMatchState::Match});
    EXPECT_EQ(c.social->GetMatchInfo()->GetMatchState(), SocialMatchState::Match);

    // None of these may change anything or throw.
    for (const char* bad : {"", "{", "[]", R"({"matchState":9})", R"({"matchState":"Nope"})", R"({"homeScore":"x"})"}) {
        // Each payload goes through all three decoders, so JSON that is cut short, an array where
        // an object is expected, a wrong value type and an unknown state name are tried against
        // every one of them.
        feed(protocol::OpCode::S_StateUpdate, bad);
        feed(protocol::OpCode::S_MatchTick, bad);
        feed(protocol::OpCode::S_PlayerJoined, bad);
    }
    feed(static_cast<protocol::OpCode>(77), "{}");
    // The good messages above are the baseline: still one state, home score 2 and three joins, so
    // a malformed message that was partly applied would show up here.
    EXPECT_EQ(c.seen.size(), 1u);
    EXPECT_EQ(c.lastTick->homeScore, 2);
    EXPECT_EQ(joined, 3);
}

TEST_F(SocialTest, DeviceIdIsMadeOnceAndKept) {
    Client c(network, 1);
    const std::string first = c.manager->GetDeviceId();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(c.manager->GetDeviceId(), first);
    // An id held only in memory would pass the two checks above and be gone at the next start, so
    // the stored copy is compared as well.
    EXPECT_EQ(c.game.preferences.GetString(ZentoNetworkManager::DeviceIdentifierPrefName), first);
}

TEST_F(SocialTest, PlayersBuildsUseTheProductionEntryUnlessDeveloperModeIsOn) {
    Client c(network, 1);
    game::NakamaConnectionConfig dev;
    dev.port = 2;
    c.manager->m_connectionConfigList.push_back({ZentoNetworkManager::ConnectionConfigId::DEV, dev});
    // The two entries are told apart by port, 1 for production and 2 for development. With
    // developer mode off, even a direct request for DEV gets the production entry.
    EXPECT_EQ(c.manager->GetConnectionConfig(ZentoNetworkManager::ConnectionConfigId::DEV)->config.port, 1);
    c.manager->Dev_SetDevConfig(true, 2);
    EXPECT_EQ(c.manager->GetConnectionConfig(ZentoNetworkManager::ConnectionConfigId::DEV)->config.port, 2);
}

} // namespace
} // namespace networktest

namespace networktest {
namespace {

TEST(Links, MatchAndFriendLinksCarryOnlyIdsOfTheServersFormat) {
    const std::string match = "0479e35c-3700-45bb-9c56-ef74aab7e49b.nakama-0";
    const std::string user = "7b1d5c2e-0000-4000-8000-000000000002";
    EXPECT_EQ(game::MatchLink(match), "dbn://matchID?" + match);
    // An empty optional means that the parser must find no id of that kind in the link.
    struct Case {
        std::string url;
        std::optional<std::string> matchId, friendId;
    };
    // The second row shows that the part before the first question mark is not checked and that a
    // second one ends the match id. The rest must be an id and nothing else: extra path text, a
    // bare 36-character id followed by a dot, and a trailing parameter after a friend id are all
    // refused, not trimmed.
    const Case cases[] = {
        {game::MatchLink(match), match, std::nullopt},
        {"dbn://anything?" + match + "?tail", match, std::nullopt},
        {"dbn://friend?friend=" + user, std::nullopt, user},
        {"dbn://matchID", std::nullopt, std::nullopt},
        {"dbn://matchID?abc", std::nullopt, std::nullopt},
        {"dbn://matchID?" + match + "/../x", std::nullopt, std::nullopt},
        {"dbn://matchID?" + match.substr(0, 36) + ".", std::nullopt, std::nullopt},
        {"dbn://friend?friend=u1", std::nullopt, std::nullopt},
        {"dbn://friend?friend=" + user + "&x=1", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Both parsers run on every link, so a friend link must also yield no match id, and the
        // other way round.
        EXPECT_EQ(game::MatchIdFromLink(c.url), c.matchId) << c.url;
        EXPECT_EQ(game::FriendIdFromLink(c.url), c.friendId) << c.url;
    }
}

TEST_F(NetworkTest, AFriendLinkLaunchSendsTheFriendRequestAfterLoginAndTheFriendIsNotified) {
    StartServer();
    // The friend-to-be logs in first and listens.
    Client friendToBe(network, server->Port());
    bool ready = false;
    friendToBe.manager->LoginAsync([&] { ready = true; });
    // The friend belongs to a separate game, so its frames are stepped inside the condition;
    // otherwise its login would not progress while the fixture waits.
    ASSERT_TRUE(Await([&] {
        friendToBe.game.driver.Step();
        return ready;
    }));
    const std::string friendId = friendToBe.manager->GetConnection()->GetUserInfo()->UserId;
    engine::LogCapture log;

    auto* connection = game.scene.CreateGameObject("Network").AddComponent<game::NakamaConnection>();
    connection->Init();
    // Set before the login starts, because the friend request is expected to follow from that
    // login without a further call.
    connection->SetLaunchUrl("dbn://friend?friend=" + friendId);
    bool done = false;
    connection->LoginAsync(Config(), "device-friend-link", [&] { done = true; });
    // The request and the notification are logged on different sides and either may come first.
    // Both are looked up in the whole captured log, so their order does not matter.
    ASSERT_TRUE(Await([&] {
        friendToBe.game.driver.Step();
        return done && log.Contains("Friend add request send to " + friendId) &&
               log.Contains("[NOTIFICATION_MANAGER] Notification code: 1");
    }));
}

} // namespace
} // namespace networktest

namespace networktest {
namespace {

TEST_F(NetworkTest, TickRaisesScoreThenClockThenEachRelayedShotInOrder) {
    Client c(network, 1);
    int intros = 0;
    // The handler turns the network events of this client into game events. The end callback is
    // left empty because no message in this test ends the match.
    game::SocialStateHandler handler(*c.social, {.enterRemoteMatchIntro = [&] { ++intros; }, .showEndCanvas = {}});
    std::vector<std::string> order;
    auto listen = [&](game::EventId id) {
        auto observer = game::MakeObserver([&order, id](game::EventArguments& args) {
            std::string entry = game::ToString(id);
            // The observer receives the base type, so each concrete type is tried in turn and the
            // one that matches adds its values. An event of none of these types is recorded by its
            // name alone.
            if (auto* s = dynamic_cast<game::ScoreEventArguments*>(&args))
                entry += " " + std::to_string(s->LeftValue) + ":" + std::to_string(s->RightValue);
            if (auto* f = dynamic_cast<game::FloatEventArguments*>(&args)) entry += " " + std::to_string(f->Value);
            if (auto* shot = dynamic_cast<game::ShootEventArguments*>(&args))
                entry += " " + std::to_string(static_cast<int>(shot->type)) + "@" +
                         std::to_string(static_cast<int>(shot->hitPoint));
            order.push_back(entry);
        });
        game::EventSystemManager::ListenEvent(id, observer);
        return observer;
    };
    auto a = listen(game::EventId::ScoreBoardUpdate);
    auto b = listen(game::EventId::ScoreBoardTimeUpdate);
    auto d = listen(game::EventId::OpponentShoot);
    c.social->SetTesting(true);
    c.social->JoinMatchAsync({}, "", {});
    c.social->OnReceivedMatchState(
        {"m", 5,
         R"({"homeScore":3,"awayScore":5,"remainingTime":41.5,"shoots":[{"EventId":"ScoreBoardUpdate","type":"FAIL","hitPoint":"Hit3"},{"EventId":"ScoreBoardUpdate","type":"PERFECT","hitPoint":"Hit1"}]})",
         std::nullopt});
    // Home becomes the left score and away the right, and to_string prints the float with six
    // decimals. FAIL at Hit3 appears as 2@2 and PERFECT at Hit1 as 0@0, because the enumerators
    // are printed as numbers. The relayed shots go out as OpponentShoot although their own EventId
    // says ScoreBoardUpdate.
    EXPECT_EQ(order, (std::vector<std::string>{"ScoreBoardUpdate 3:5", "ScoreBoardTimeUpdate 41.500000",
                                               "OpponentShoot 2@2", "OpponentShoot 0@0"}));
    c.social->OnReceivedMatchState({"m", 1, R"({"matchState":"Match","time":60})", std::nullopt});
    EXPECT_EQ(intros, 1);
}

} // namespace
} // namespace networktest

namespace networktest {
namespace {

TEST(OnlineSettings, ServerFromTheFlagOrTheFileWithTheKeyFromTheEnvironmentOrTheFile) {
    gametest::TempFolder folder;
    std::string why;
    EXPECT_FALSE(game::LoadOnlineSettings(std::nullopt, folder.Path(), why));
    EXPECT_EQ(why, "") << "no server anywhere: offline, nothing to report";

    struct Case {
        std::string url;
        std::optional<std::string> host;
        int port;
    };
    // A missing port becomes 7350, the brackets of an IPv6 host are stripped and a lone trailing
    // slash is accepted. Other schemes, a port above 65535 and a path are refused.
    for (const Case& c : {Case{"http://127.0.0.1:9000", "127.0.0.1", 9000}, Case{"http://game.example", "game.example", 7350},
                          Case{"http://[::1]:7351/", "::1", 7351}, Case{"https://h", std::nullopt, 0},
                          Case{"http://h:99999", std::nullopt, 0}, Case{"http://h/path", std::nullopt, 0},
                          Case{"ftp://h", std::nullopt, 0}}) {
        auto config = game::ParseServerUrl(c.url, why);
        ASSERT_EQ(config.has_value(), c.host.has_value()) << c.url;
        if (config) {
            EXPECT_EQ(config->host, *c.host);
            EXPECT_EQ(config->port, c.port);
            EXPECT_EQ(config->serverKey, "defaultkey");
        }
    }

    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before it is loaded.
    std::ofstream(folder.Path() / game::ONLINE_SETTINGS_FILE) << R"({"server":"http://10.0.0.2:7000","serverKey":"filekey"})";
    auto fromFile = game::LoadOnlineSettings(std::nullopt, folder.Path(), why);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->host, "10.0.0.2");
    EXPECT_EQ(fromFile->serverKey, "filekey");
    // The flag replaces only the server address. The key still comes from the file, so the two
    // settings can have different sources in one run.
    auto fromFlag = game::LoadOnlineSettings(std::string("http://127.0.0.1:7001"), folder.Path(), why);
    ASSERT_TRUE(fromFlag);
    EXPECT_EQ(fromFlag->port, 7001);
    EXPECT_EQ(fromFlag->serverKey, "filekey");

    // Opening the file again truncates it, so the good settings are gone and only broken JSON is
    // left. That gives no configuration at all, not one made of defaults.
    std::ofstream(folder.Path() / game::ONLINE_SETTINGS_FILE) << "[1,2";
    EXPECT_FALSE(game::LoadOnlineSettings(std::nullopt, folder.Path(), why));
    EXPECT_NE(why, "");
}

} // namespace
} // namespace networktest
