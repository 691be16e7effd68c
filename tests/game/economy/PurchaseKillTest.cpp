// A buyer process killed with SIGKILL at random moments while it buys level after level: after
// a reopen, the balance and the saved level must always describe the same purchases.
#include "EconomyFixture.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace economytest {
namespace {

constexpr int START_MONEY = 100000000;
constexpr int LEVELS = 5000;

// Level k costs k, so after L levels exactly L (L + 1) / 2 has been paid.
std::string RemoteTable() {
    std::string text = R"({"data":[{"price":0,"yield":10})";
    for (int k = 1; k < LEVELS; ++k) text += ",{\"price\":" + std::to_string(k) + ",\"yield\":10}";
    return text + "]}";
}

long long Paid(int level) { return static_cast<long long>(level) * (level + 1) / 2; }

// The real screens with the income line on a remote table long enough never to run out.
class PurchaseKillTest : public EconomyTest {
protected:
    PurchaseKillTest() {
        remote.Set(game::RemoteKey::INCOME_UPGRADE, RemoteTable());
        game::DefeatedOpponents::Count = [] { return LEVELS; };
    }
};

TEST_F(PurchaseKillTest, MoneyAndLevelChangeTogetherOrNotAtAll) {
    const std::filesystem::path folder = prefs.File().parent_path();
    prefs.SetInt("Money", START_MONEY);
    ASSERT_TRUE(prefs.Flush()); // the buyer opens the store from disk
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 30000);

    int level = 0;
    for (int run = 0; run < 25; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Taps the income button for ever, reporting each level. A finger's pace (a few
            // milliseconds apart) gives each purchase its own commit, so a kill can fall
            // between the writes of one purchase.
            close(fds[0]);
            engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
            engine::Preferences own(folder);
            runtime.SetService<engine::Preferences>(&own);
            Build();
            for (;;) {
                Tap(*game::IncomeUpgrader::Instance);
                const int bought = game::IncomeUpgrader::Instance->GetLastBoughtProductIndex();
                if (write(fds[1], &bought, sizeof bought) != sizeof bought) _exit(2);
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
        }
        close(fds[1]);
        // Once the buyer is buying (however loaded the machine), kill it at a random moment.
        pollfd ready{fds[0], POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 60000), 1) << "the buyer never started";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the buyer exited by itself with " << WEXITSTATUS(status);
        close(fds[0]);

        engine::Preferences reopened(folder);
        level = reopened.GetInt("Income");
        EXPECT_EQ(reopened.GetInt("Money"), START_MONEY - Paid(level)) << "level " << level;
    }
    // Sanity of the test itself: the buyer got on through the runs.
    EXPECT_GT(level, 25);
}

} // namespace
} // namespace economytest
