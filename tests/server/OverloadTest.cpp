// The server under overload: the connection cap, a full descriptor table and log floods.
// It must keep answering health checks, never spin, and keep its log small.
#include "tests/server/ServerTestSupport.h"

#include "engine/core/Log.h"
#include "server/LogLimiter.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace servertest {
namespace {

TEST(LogLimiterTest, RepeatsAreCountedAndDistinctLinesShareABudget) {
    double now = 0;
    server::LogLimiter limiter({.windowSeconds = 10, .linesPerWindow = 5, .trackedLines = 100},
                               [&] { return now; });
    engine::LogCapture log;
    for (int i = 0; i < 1235; ++i)
        limiter.Warning("accept failed: Too many open files");
    EXPECT_EQ(log.Lines().size(), 1u);
    now = 5;
    limiter.Flush(); // the window is still open
    EXPECT_EQ(log.Lines().size(), 1u);
    now = 10;
    limiter.Flush();
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1].text, "accept failed: Too many open files (repeated 1,234 times)");

    // After its window a line is written again, once.
    limiter.Warning("accept failed: Too many open files");
    limiter.Warning("accept failed: Too many open files");
    EXPECT_EQ(log.Count("accept failed"), 3u);

    // Distinct lines: at most five per window, the rest counted when the window ends.
    log.Clear();
    for (int i = 0; i < 24; ++i)
        limiter.Warning("socket " + std::to_string(i) + ": received malformed payload");
    EXPECT_EQ(log.Count("malformed payload"), 4u); // the accept line above took one of the five
    now = 20;
    limiter.Flush();
    EXPECT_EQ(log.Count("20 more warnings were not written"), 1u);
    EXPECT_EQ(log.Count("accept failed: Too many open files (repeated once)"), 1u);
}

TEST(OverloadTest, ConnectionsOverTheCapGet503ButHealthChecksStillAnswer) {
    TempDir dir;
    server::ServerSettings settings = FastSettings(dir.Path());
    settings.maxConnections = 3;
    TestServer srv(settings);
    TestAccount user = Authenticate(srv.Port(), "device-cap-00001");
    std::vector<std::unique_ptr<IdleConnection>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<IdleConnection>(srv.Port()));
        ASSERT_EQ(idle.back()->Status(), 200);
    }

    struct Case {
        const char* name;
        std::function<int()> call;
        int status;
    };
    const Case cases[] = {
        {"health check", [&] { return Http(srv.Port(), "GET", "/healthcheck").status; }, 200},
        {"account", [&] { return Http(srv.Port(), "GET", "/v2/account", "", Bearer(user.token)).status; }, 503},
        {"socket upgrade", [&] { return UpgradeStatus(srv.Port(), user.token); }, 503},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.status) << c.name;

    idle.pop_back(); // one slot frees up
    EXPECT_TRUE(
        Eventually([&] { return Http(srv.Port(), "GET", "/v2/account", "", Bearer(user.token)).status == 200; }));
    EXPECT_TRUE(Eventually([&] { return UpgradeStatus(srv.Port(), user.token) == 101; }));
}

// A connection that has sent the start of a request and then stalls, as a slow client does.
int StalledRequest(uint16_t port) {
    int fd = ConnectOnly(port);
    const std::string start = "GET /healthcheck HTTP/1.1\r\n";
    if (fd >= 0 && ::write(fd, start.data(), start.size()) != ssize_t(start.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// 120 connections opened by `open` (nearly twice the servers' descriptor limit below).
std::vector<int> Flood(uint16_t port, int (*open)(uint16_t)) {
    std::vector<int> flood;
    for (int i = 0; i < 120; ++i) {
        int fd = open(port);
        if (fd >= 0)
            flood.push_back(fd);
    }
    return flood;
}

// The server runs with a descriptor limit of 64 and a cap above it, so stalled requests
// exhaust its descriptors: it must pause accepting instead of spinning, keep answering health
// checks from its spare descriptors, log a handful of lines, and recover when sockets close.
TEST(OverloadTest, DescriptorExhaustionPausesAcceptingAndHealthChecksStillAnswer) {
    TempDir dir;
    ServerProcess srv(dir.Path() / "data", {"--max-connections", "10000"}, {}, 64);
    std::vector<int> flood = Flood(srv.Port(), StalledRequest);
    ASSERT_GT(flood.size(), 64u) << "the listen backlog holds what the server cannot accept";
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Http(srv.Port(), "GET", "/healthcheck").status, 200) << "check " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(Http(srv.Port(), "POST", "/v2/account/authenticate/device", R"({"id":"device-full-00001"})",
                   BasicAuth("defaultkey"))
                  .status,
              503);

    for (int fd : flood)
        ::close(fd);
    EXPECT_TRUE(Eventually([&] {
        return Http(srv.Port(), "POST", "/v2/account/authenticate/device", R"({"id":"device-full-00001"})",
                    BasicAuth("defaultkey"))
                   .status == 200;
    }));
    EXPECT_EQ(srv.Stop(), 0);
    std::string log = srv.Log();
    EXPECT_LT(log.size(), 8000u) << log.substr(0, 2000);
}

// Connections that never send a byte wait in the kernel: they take neither descriptors nor
// places ahead of health checks, so a connect flood leaves the server fully usable.
TEST(OverloadTest, ConnectionsThatSendNothingTakeNoDescriptors) {
    TempDir dir;
    ServerProcess srv(dir.Path() / "data", {"--max-connections", "10000"}, {}, 64);
    std::vector<int> flood = Flood(srv.Port(), ConnectOnly);
    ASSERT_GT(flood.size(), 64u);
    EXPECT_EQ(Http(srv.Port(), "GET", "/healthcheck").status, 200);
    EXPECT_EQ(Http(srv.Port(), "POST", "/v2/account/authenticate/device", R"({"id":"device-silent-0001"})",
                   BasicAuth("defaultkey"))
                  .status,
              200);
    for (int fd : flood)
        ::close(fd);
    EXPECT_EQ(srv.Stop(), 0);
}

TEST(OverloadTest, AFloodOfBadOpCodesIsOneLogLine) {
    TempDir dir;
    TestServer srv(FastSettings(dir.Path()));
    MatchPair m = StartPrivateMatch(srv.Port(), "device-opflood");
    LogLines log;
    for (int64_t op : std::vector<int64_t>{0, 7, 77, 999, 1003, 123456789, -5, 9007199254740993})
        for (int i = 0; i < 50; ++i)
            m.sa->SendMatchData(m.matchId, op, "{}");
    // A join reply after the flood comes back once the match has handled everything before it.
    ASSERT_EQ(JoinMatch(*m.sa, m.matchId), "");
    EXPECT_EQ(log.Count("not client op codes"), 1u);
    EXPECT_FALSE(m.sa->Closed());
}

} // namespace
} // namespace servertest
