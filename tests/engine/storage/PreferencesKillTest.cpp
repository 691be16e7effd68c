// A writer process killed with SIGKILL at random moments must leave a store that opens,
// holds each iteration's grouped writes together, never goes back, and loses only the
// writes of the last moments before the kill. The test prints how long that window was.
#include "engine/storage/Preferences.h"

#include "engine/log/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>

namespace engine {
namespace {

constexpr int KEYS = 16;

// Long enough to spill onto overflow pages, so a torn write would show.
std::string Payload(int iteration) {
    std::string text = "v";
    text.append(std::to_string(iteration)).append(1, ':');
    text.append(60000, static_cast<char>('a' + iteration % 26));
    return text;
}

// One iteration's writes returned at this moment (CLOCK_MONOTONIC, shared by both processes).
struct Report {
    int iteration;
    long long nanoseconds;
};

long long Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Child: writes forever, one group per iteration, as a game saving progress does.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& folder, int reportFd) {
    Preferences prefs(folder);
    for (int i = prefs.GetInt("last", -1) + 1;; ++i) {
        const std::string key = std::to_string(i % KEYS);
        {
            auto group = prefs.GroupWrites();
            prefs.SetInt("int" + key, i);
            prefs.SetString("text" + key, Payload(i));
            prefs.SetFloat("float" + key, static_cast<float>(i) * 0.5f);
            prefs.SetInt("last", i);
        }
        Report report{i, Now()};
        if (write(reportFd, &report, sizeof report) != sizeof report) _exit(2);
        // A game writes a few times a frame, not in a tight loop.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

TEST(PreferencesKill, KilledWriterLeavesConsistentStore) {
    test::TempFolder folder;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Long enough runs that most of them commit something.
    std::uniform_int_distribution<int> delayMicros(0, 500000);

    int stored = -1;                 // the last iteration the store held after the previous run
    double worstLossSeconds = 0.0;   // writes returned this long before a kill were lost
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(folder.Path(), fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        const long long killedAt = Now();
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer exited by itself with " << WEXITSTATUS(status);
        std::map<int, long long> returned;
        Report report{};
        while (read(fds[0], &report, sizeof report) == sizeof report) returned[report.iteration] = report.nanoseconds;
        close(fds[0]);

        LogCapture log;
        Preferences prefs(folder.Path());
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        const int last = prefs.GetInt("last", -1);
        ASSERT_GE(last, stored) << "the store went back";
        // At most the group in flight when the kill came, whose report never reached the pipe.
        ASSERT_LE(last, returned.empty() ? stored + 1 : returned.rbegin()->first + 1) << "an iteration never written";
        // The oldest lost write tells how much progress the kill took.
        if (auto lost = returned.upper_bound(last); lost != returned.end())
            worstLossSeconds = std::max(worstLossSeconds, static_cast<double>(killedAt - lost->second) * 1e-9);
        // Each key holds its last iteration up to `last`, all three values from that one group.
        for (int key = 0; key <= std::min(last, KEYS - 1); ++key) {
            const std::string k = std::to_string(key);
            const int finished = last - (last - key) % KEYS;
            EXPECT_EQ(prefs.GetInt("int" + k, -1), finished) << "last " << last;
            const std::string text = prefs.GetString("text" + k);
            EXPECT_TRUE(text == Payload(finished)) << "text" << k << " starts " << text.substr(0, 12) << ", last " << last;
            EXPECT_EQ(prefs.GetFloat("float" + k, -1.0f), static_cast<float>(finished) * 0.5f) << "last " << last;
        }
        stored = last;
    }
    // Sanity of the test itself: the writer must have got well past the first round of keys.
    EXPECT_GT(stored, KEYS);
    RecordProperty("worst_loss_ms", static_cast<int>(worstLossSeconds * 1000.0));
    std::printf("kill test: the worst kill lost the writes of the last %.0f ms (commit delay %lld ms)\n",
                worstLossSeconds * 1000.0, static_cast<long long>(PreferenceWriter::COMMIT_DELAY.count()));
}

} // namespace
} // namespace engine
