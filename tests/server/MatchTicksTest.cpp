// When a shard's matches send their ticks: spread over the tick period, and still spread
// after the shard stalls. Driven on a simulated clock through the real registry and matches;
// the sink stands where the sockets would be and notes when each tick went out.
#include "server/MatchRegistry.h"
#include "server/protocol/Base64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace servertest {
namespace {

constexpr double PERIOD = 0.1;  // 10 Hz
constexpr double UPDATE = 0.01; // as often as the server updates its matches

struct TickLog : server::MatchSink {
    double now = 0;
    std::map<std::string, std::vector<double>> ticks; // by session
    std::map<std::string, std::vector<std::pair<double, std::string>>> states; // (time, state) by session
    std::map<std::string, size_t> shotsSeen;                                   // by session
    std::vector<std::string> sessionOfSlot;
    void SendToSession(const server::SessionHandle& session, std::string_view envelope) override {
        const std::string& who = sessionOfSlot.at(session.slot);
        auto message = nlohmann::json::parse(envelope);
        if (!message.contains("match_data"))
            return; // presence events
        const auto& data = message["match_data"];
        std::string op = data.value("op_code", "");
        auto payload = nlohmann::json::parse(protocol::Base64Decode(data.value("data", "")).value_or("null"));
        if (op == "5") {
            ticks[who].push_back(now);
            shotsSeen[who] += payload["shoots"].size();
        } else if (op == "1") {
            states[who].emplace_back(now, payload["matchState"]);
        }
    }
    void MatchScored(const std::string&, int32_t) override {}
    void Warning(const std::string&) override {}
};

class MatchTicksTest : public ::testing::Test {
  protected:
    MatchTicksTest() : registry(Config(), "node", log, 0, 1, live) { SetStep(0); }

    static server::MatchConfig Config() {
        server::MatchConfig c;
        c.tickRate = 1 / PERIOD;
        c.startingSeconds = 0.5;
        c.matchSeconds = 600;
        return c;
    }

    // `count` matches whose two players all join at the same moment.
    void StartMatches(int count) {
        for (int m = 0; m < count; ++m) {
            server::SocialMatch* match = registry.Find(registry.CreatePrivate(log.now));
            for (int p = 0; p < 2; ++p) {
                std::string who = std::to_string(m) + "-" + std::to_string(p);
                server::SessionHandle handle{0, uint32_t(log.sessionOfSlot.size()), 0};
                log.sessionOfSlot.push_back("session-" + who);
                ASSERT_FALSE(
                    match->Join({"user-" + who, "session-" + who, who}, handle, log.now, [](const auto&) {}));
            }
        }
    }

    // Updates fall between the phases' due times, so rounding never moves a tick an update on.
    void SetStep(long step) {
        _step = step;
        log.now = (double(step) + 0.5) * UPDATE;
    }
    void RunUntil(double end) { RunUntil(end, registry); }
    void RunUntil(double end, server::MatchRegistry& matches) {
        for (; log.now < end; SetStep(_step + 1))
            matches.Tick(log.now);
    }

    // The update (of ten per period) in which each first player's tick went out from `from` on.
    std::map<int, int> TicksPerSlot(double from) const {
        std::map<int, int> slots;
        for (const auto& [session, times] : log.ticks) {
            if (session.ends_with("-0")) {
                for (double t : times) {
                    if (t >= from - 1e-9)
                        ++slots[int(std::fmod(t, PERIOD) / UPDATE)];
                }
            }
        }
        return slots;
    }

    TickLog log;
    std::atomic<size_t> live{0};
    server::MatchRegistry registry;

  private:
    long _step = 0;
};

TEST_F(MatchTicksTest, MatchesStartedTogetherTickInEveryUpdateOfThePeriod) {
    StartMatches(20);
    RunUntil(1.0); // into play
    size_t before = log.ticks.begin()->second.size();
    double from = log.now;
    RunUntil(from + 2.0);
    for (const auto& [session, times] : log.ticks) {
        ASSERT_GE(times.size(), before + 19) << session;
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[i - 1], PERIOD, 1e-6) << session << " tick " << i;
    }
    std::map<int, int> slots = TicksPerSlot(from);
    ASSERT_EQ(slots.size(), 10u) << "ticks gathered in some updates, none in others";
    for (auto [slot, count] : slots)
        EXPECT_EQ(count, 2 * 20) << "update " << slot; // two matches each, twenty periods
}

TEST_F(MatchTicksTest, AStallNeitherBurstsNorGathersTheTicks) {
    StartMatches(20);
    RunUntil(1.0);
    SetStep(long(std::lround(log.now / UPDATE)) + 35); // the shard was busy for three and a half periods
    double stalled = log.now;
    RunUntil(stalled + 2.0);
    for (const auto& [session, times] : log.ticks) {
        size_t late = 0;
        while (late < times.size() && times[late] < stalled - 1e-9)
            ++late;
        ASSERT_LT(late + 1, times.size()) << session;
        EXPECT_NEAR(times[late], stalled, 1e-9) << session << ": the late tick goes at once";
        for (size_t i = late + 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], PERIOD / 2 - 1e-6) << session << " tick " << i;
    }
    // Past the stall every update of the period again sends two matches' ticks.
    std::map<int, int> slots = TicksPerSlot(stalled + PERIOD);
    ASSERT_EQ(slots.size(), 10u);
    for (auto [slot, count] : slots)
        EXPECT_NEAR(count, 2 * 19, 2) << "update " << slot;
}

TEST_F(MatchTicksTest, AClosedMatchFreesItsPhaseForTheNext) {
    std::set<int> phases;
    for (int m = 0; m < server::SocialMatch::TICK_PHASES; ++m)
        phases.insert(registry.Find(registry.CreatePrivate(log.now))->TickPhase());
    EXPECT_EQ(phases.size(), size_t(server::SocialMatch::TICK_PHASES));
    // Nobody joins: they close, and a new match may take any phase again.
    RunUntil(61);
    EXPECT_EQ(registry.Count(), 0u);
    std::string next = registry.CreatePrivate(log.now);
    EXPECT_EQ(registry.Find(next)->TickPhase(), 0);
}

// Updates skip a match under way until its next tick, bot shot or end: none of them may be late.
TEST_F(MatchTicksTest, AMatchWithABotStartsTicksShootsAndEndsOnTime) {
    server::MatchConfig config = Config();
    config.lobbyBotSeconds = 1;
    config.matchSeconds = 6;
    server::MatchRegistry withBot(config, "node", log, 0, 1, live);
    log.sessionOfSlot = {"human"};
    server::SocialMatch* match = withBot.Find(withBot.CreatePublic("user-human", log.now));
    ASSERT_FALSE(match->Join({"user-human", "human", "human"}, {0, 0, 0}, log.now, [](const auto&) {}));
    RunUntil(9, withBot);

    std::vector<std::string> order;
    double playFrom = 0;
    double resultAt = 0;
    for (const auto& [t, state] : log.states["human"]) {
        order.push_back(state);
        if (state == "Match")
            playFrom = t;
        if (state == "MatchResult")
            resultAt = t;
    }
    ASSERT_EQ(order, (std::vector<std::string>{"Lobby", "MatchStarting", "Match", "MatchResult"}));
    EXPECT_NEAR(playFrom, 1 + config.startingSeconds, UPDATE + 1e-9);
    EXPECT_NEAR(resultAt, playFrom + config.matchSeconds, UPDATE + 1e-9) << "the end came late";
    const auto& ticks = log.ticks["human"];
    ASSERT_GE(ticks.size(), 58u);
    for (size_t i = 1; i + 1 < ticks.size(); ++i) // the last is the final scores, sent at the end
        EXPECT_NEAR(ticks[i] - ticks[i - 1], PERIOD, 1e-6) << "tick " << i;
    // One shot every 1.3-2.8 s over six seconds.
    EXPECT_GE(log.shotsSeen["human"], 2u);
    EXPECT_LE(log.shotsSeen["human"], 5u);
}

} // namespace
} // namespace servertest
