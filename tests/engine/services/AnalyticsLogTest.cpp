/*
 * Writes events through AnalyticsLog into a temporary folder and reads the files back as one JSON
 * object per line. The tests cover the line format, hiding of secret parameters, rotation by size,
 * and repair when a file ends in half a line. Writers are closed before their files are read,
 * except in the last test, where a forked child is killed in the middle of writing and the parent
 * reopens the log to repair it.
 */
#include "engine/log/Log.h"
#include "engine/services/AnalyticsLog.h"
#include "tests/support/JsonLines.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Every line of the file; fails the test on a line that is not a JSON object.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    auto lines = ReadJsonLines(file);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].is_object()) << file << ": line " << i + 1;
    return lines;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AnalyticsLog, OneLinePerEventWithTimeChannelNameLevelAndParameters) {
    TempFolder folder;
    {
        AnalyticsLog log(folder.Path());
        log.Append("analytics", "match_fail", 4, {{"user_pts", 12}, {"opponent_fg", 40}});
        log.Append("social", "activate_app", -1);
    }
    const auto lines = ReadLines(folder.Path() / AnalyticsLog::FILE_NAME);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["channel"], "analytics");
    EXPECT_EQ(lines[0]["name"], "match_fail");
    EXPECT_EQ(lines[0]["level"], 4);
    EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"user_pts", 12}, {"opponent_fg", 40}}));
    // The second event was appended without parameters, yet its line still holds an empty object,
    // so a reader can rely on the key.
    EXPECT_EQ(lines[1]["params"], nlohmann::json::object());
    // ISO-8601 UTC with milliseconds.
    const std::string time = lines[0]["time"];
    // Ten characters of date, the T, eight of time, four for the point and milliseconds, and the Z
    // make 24.
    EXPECT_EQ(time.size(), 24u) << time;
    EXPECT_EQ(time.back(), 'Z');
    // The input is 1767225600 whole seconds, a midnight in UTC, plus 123 ms, so the fraction must
    // be kept and padded to three digits.
    EXPECT_EQ(AnalyticsLog::FormatTime(std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600123))),
              "2026-01-01T00:00:00.123Z");
}

TEST(AnalyticsLog, ParametersThatNameASecretAreRedacted) {
    struct Case {
        const char* name;
        bool secret;
    };
    // The match ignores case and also finds the word inside a longer name, as in pushToken and
    // PASSWORD. The last three names must pass through with their values untouched.
    const Case cases[] = {{"token", true},        {"pushToken", true},       {"api_key", true},
                          {"gameSecret", true},   {"PASSWORD", true},        {"credential_id", true},
                          {"upgrade_category", false}, {"remaining_money", false}, {"from", false}};
    TempFolder folder;
    nlohmann::json params = nlohmann::json::object();
    for (const Case& c : cases) params[c.name] = "s3cr3t-value";
    {
        AnalyticsLog log(folder.Path());
        log.Append("analytics", "PUSH_TOKEN", -1, params);
    }
    const std::string text = ReadAll(folder.Path() / AnalyticsLog::FILE_NAME);
    const auto lines = ReadLines(folder.Path() / AnalyticsLog::FILE_NAME);
    ASSERT_EQ(lines.size(), 1u);
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyticsLog::IsSecretName(c.name), c.secret) << c.name;
        EXPECT_EQ(lines[0]["params"][c.name], c.secret ? AnalyticsLog::REDACTED : "s3cr3t-value") << c.name;
    }
}

TEST(AnalyticsLog, RotatesAtTheSizeLimitKeepingTheNewestFiles) {
    TempFolder folder;
    // keepFiles counts the rotated files beside the current one, so three files may exist. Even at
    // 60 bytes a line, 200 events make 12000 bytes, twice what three files of 2000 can hold, so
    // old files must be deleted.
    const AnalyticsLogOptions options{.maxBytes = 2000, .keepFiles = 2};
    {
        AnalyticsLog log(folder.Path(), options);
        for (int i = 0; i < 200; ++i) log.Append("analytics", "shot", 1, {{"index", i}});
    }
    const auto current = ReadLines(folder.Path() / "analytics.jsonl");
    const auto older = ReadLines(folder.Path() / "analytics.1.jsonl");
    const auto oldest = ReadLines(folder.Path() / "analytics.2.jsonl");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "analytics.3.jsonl"));
    for (const char* name : {"analytics.jsonl", "analytics.1.jsonl", "analytics.2.jsonl"})
        EXPECT_LE(std::filesystem::file_size(folder.Path() / name), options.maxBytes) << name;
    // The files hold consecutive events, newest in analytics.jsonl, the last one last.
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back()["params"]["index"], 199);
    // The last index of one file and the first of the next differ by one, so no event is lost or
    // doubled at a rotation.
    EXPECT_EQ(older.back()["params"]["index"].get<int>() + 1, current.front()["params"]["index"].get<int>());
    EXPECT_EQ(oldest.back()["params"]["index"].get<int>() + 1, older.front()["params"]["index"].get<int>());
}

TEST(AnalyticsLog, ATornLastLineIsDroppedOnOpenWithOneLogLine) {
    TempFolder folder;
    const auto file = folder.Path() / AnalyticsLog::FILE_NAME;
    {
        AnalyticsLog log(folder.Path());
        log.Append("analytics", "kept", 1);
    }
    {
        std::ofstream out(file, std::ios::app);
        // Ends inside a key and without a newline, like a write that was cut off.
        out << R"({"time":"2026-12-25T08:00:00.000Z","channel":"analytics","na)";
    }
    // The capture has to exist before the log is reopened, because the repair happens and is
    // reported on opening.
    LogCapture capture;
    {
        AnalyticsLog log(folder.Path());
        log.Append("analytics", "after", 1);
    }
    EXPECT_EQ(capture.Count("torn last line"), 1u);
    const auto lines = ReadLines(file);
    // The fragment is gone and the new event has a line of its own, instead of being joined to the
    // broken text.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "kept");
    EXPECT_EQ(lines[1]["name"], "after");

    capture.Clear();
    AnalyticsLog again(folder.Path());
    EXPECT_TRUE(capture.Lines().empty()) << "a whole file is left alone";
}

// A writer killed at random moments, 100 times, rotating as it goes: every file stays
// valid JSON lines once reopened, and each run's events are all there up to the kill.
TEST(AnalyticsLog, StaysValidJsonLinesAfterAHundredKills) {
    TempFolder folder;
    // The padding alone averages about 150 bytes a line, so fewer than 1800 events fill a file and
    // the runs cross rotations.
    const AnalyticsLogOptions options{.maxBytes = 256 * 1024, .keepFiles = 2};
    // The fixed seed repeats the same waits on each execution, though how far a writer gets in
    // that time still varies.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> waitMicros(200, 8000);
    // Highest index found on disk so far. The child inherits it through fork and continues at the
    // next number; -1 makes the first run start at 0.
    long long lastIndex = -1;
    for (int run = 0; run < 100; ++run) {
        // The wait starts once the writer has its first event down, so a slow start (a loaded
        // machine, a sanitizer build) cannot leave every run without progress.
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(started[0]);
            AnalyticsLog log(folder.Path(), options);
            const long long start = lastIndex + 1;
            // The loop has no exit, so the child never returns into the test framework and ends
            // only by the signal.
            for (long long i = start;; ++i) {
                log.Append("analytics", "stress", run,
                           {{"index", i}, {"padding", std::string(static_cast<size_t>(i % 300), 'x')}});
                if (i == start) {
                    const char ready = 1;
                    (void)!write(started[1], &ready, 1);
                    close(started[1]);
                }
            }
        }
        // The parent must drop its copy of the write end. Otherwise, if the child died early, read
        // would block forever instead of returning 0.
        close(started[1]);
        char ready = 0;
        ASSERT_EQ(read(started[0], &ready, 1), 1) << "the writer died before its first event";
        close(started[0]);
        usleep(static_cast<useconds_t>(waitMicros(random)));
        // SIGKILL cannot be caught, so no destructor or flush runs in the child. Only what it had
        // already handed to the system can be in the files.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before the log is reopened, so there are never two
        // writers in the folder, and leaves no zombie behind.
        waitpid(child, &status, 0);

        LogCapture quiet;
        AnalyticsLog reopened(folder.Path(), options); // repairs a torn tail, if any
        // The newest whole line (a kill right after a rotation leaves the new file empty).
        for (const char* name : {"analytics.jsonl", "analytics.1.jsonl"}) {
            const auto lines = ReadLines(folder.Path() / name);
            // ReadLines records failures without stopping, so this leaves before a bad line is
            // indexed and before the remaining runs repeat the same failure.
            if (HasFailure()) return;
            if (lines.empty()) continue;
            lastIndex = lines.back()["params"]["index"].get<long long>();
            break;
        }
    }
    EXPECT_GT(lastIndex, 1000) << "the writers made progress";
    long long previous = -1;
    // Oldest file first, so the indices should rise by one through all three files and across the
    // runs.
    for (const char* name : {"analytics.2.jsonl", "analytics.1.jsonl", "analytics.jsonl"}) {
        for (const auto& line : ReadLines(folder.Path() / name)) {
            const long long index = line["params"]["index"];
            // Early events were rotated away, so the first index found may be any number and is
            // only a starting point. After 41, for example, only 42 is accepted.
            if (previous >= 0) {
                EXPECT_EQ(index, previous + 1) << name << ": events are consecutive across kills";
            }
            previous = index;
            if (HasFailure()) return;
        }
    }
}

} // namespace
} // namespace engine::test
