// A writer process killed with SIGKILL at random moments must leave a store that opens
// and holds, for every key, a value that was written, and no write that had returned lost.
#include "engine/storage/Preferences.h"

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// Child: writes forever, reporting each finished iteration on the pipe.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& folder, int reportFd) {
    Preferences prefs(folder);
    for (int i = prefs.GetInt("last", -1) + 1;; ++i) {
        int key = i % KEYS;
        prefs.SetInt("int" + std::to_string(key), i);
        prefs.SetString("text" + std::to_string(key), Payload(i));
        prefs.SetFloat("float" + std::to_string(key), static_cast<float>(i) * 0.5f);
        prefs.SetInt("last", i);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(2);
    }
}

TEST(PreferencesKill, KilledWriterLeavesConsistentStore) {
    test::TempFolder folder;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 40000);

    // Last iteration known finished: reported by the writer, or found in the store after a run.
    int acknowledged = -1;
    for (int run = 0; run < 80; ++run) {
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
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer exited by itself with " << WEXITSTATUS(status);
        int reported = 0;
        while (read(fds[0], &reported, sizeof reported) == sizeof reported) acknowledged = reported;
        close(fds[0]);

        LogCapture log;
        Preferences prefs(folder.Path());
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        int last = prefs.GetInt("last", -1);
        // A write that had returned is never lost; at most the one in flight may be missing.
        ASSERT_GE(last, acknowledged);
        ASSERT_LE(last, acknowledged + 1);
        for (int key = 0; key <= std::min(last, KEYS - 1); ++key) {
            const std::string k = std::to_string(key);
            // The key's last finished write, or the iteration in flight when it was this key's turn.
            int finished = last - (last - key) % KEYS;
            int inFlight = finished + KEYS == last + 1 ? last + 1 : finished;
            auto written = [&](int v) { return v == finished || v == inFlight; };
            int intValue = prefs.GetInt("int" + k, -1);
            EXPECT_TRUE(written(intValue)) << "int" << k << " = " << intValue << ", last " << last;
            std::string text = prefs.GetString("text" + k);
            EXPECT_TRUE(text == Payload(finished) || text == Payload(inFlight))
                << "text" << k << " starts " << text.substr(0, 12) << ", last " << last;
            float floatValue = prefs.GetFloat("float" + k, -1.0f);
            EXPECT_TRUE(written(static_cast<int>(floatValue * 2.0f))) << "float" << k << " = " << floatValue;
        }
        // The next writer resumes from the store, so what it holds now must never go back.
        acknowledged = last;
    }
    // Sanity of the test itself: the writer must have got well past the first round of keys.
    EXPECT_GT(acknowledged, KEYS);
}

} // namespace
} // namespace engine
