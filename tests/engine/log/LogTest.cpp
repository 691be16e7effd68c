/*
 * Checks the log's sink, its file output and its stderr filter. File and stderr level are
 * process-wide, so the file tests hold a LogReset that puts them back even when an assertion
 * returns early. The tests write lines through the public calls and then read back the file or the
 * captured stderr text.
 */
#include "engine/log/Log.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace engine;

TEST(Log, CaptureSeesLinesAndRestoresPreviousSink) {
    std::vector<std::string> outer;
    auto previous = Log::SetSink([&](LogLevel, std::string_view t) { outer.emplace_back(t); });
    {
        LogCapture capture;
        Log::Warning("[EVENT] one");
        Log::Error("two");
        ASSERT_EQ(capture.Lines().size(), 2u);
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(capture.Count("[EVENT]"), 1u);
    }
    Log::Info("after");
    Log::SetSink(previous);
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "after");
}

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Undoes what a test changed in the process-wide log.
struct LogReset {
    // Declared after the temporary folder in each test, so it is destroyed first and the file is
    // closed while the folder object still exists.
    ~LogReset() {
        Log::CloseFile();
        Log::SetStderrLevel(LogLevel::Info);
    }
};

} // namespace

TEST(LogFile, EveryLevelGoesToTheFileAndOnlyWarningsUpToStderr) {
    test::TempFolder folder;
    LogReset reset;
    const auto file = folder.Path() / "game.log";
    ASSERT_TRUE(Log::OpenFile(file));
    Log::SetStderrLevel(LogLevel::Warning);
    testing::internal::CaptureStderr();
    Log::Info("shot released");
    Log::Warning("no audio device");
    Log::Error("cannot save");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[warning] no audio device\n[error] cannot save\n");
    // The file is read while the log still has it open, so written lines must already have reached
    // it.
    const std::string text = ReadAll(file);
    for (const char* line : {"[info] shot released\n", "[warning] no audio device\n", "[error] cannot save\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from " << text;
    // Each line starts with a UTC time stamp: 2026-12-25T08:30:00.123Z
    EXPECT_EQ(text.substr(10, 1), "T");
    // The date takes characters 0 to 9, the T is at 10, the time runs up to 22 and the Z is at 23,
    // followed by a space.
    EXPECT_EQ(text.substr(23, 2), "Z ");
}

TEST(LogFile, RotatesPastItsLimitKeepingThreeOldFiles) {
    test::TempFolder folder;
    LogReset reset;
    const auto file = folder.Path() / "game.log";
    constexpr size_t LIMIT = 400;
    ASSERT_TRUE(Log::OpenFile(file, LIMIT));
    Log::SetStderrLevel(LogLevel::Error);
    // With its time stamp a line takes about 40 bytes, so 100 lines come to some 4000 bytes. That
    // is about ten files of 400, more than are kept, so the oldest must be dropped.
    for (int i = 0; i < 100; ++i) Log::Info("line " + std::to_string(i));
    Log::CloseFile();
    for (int generation = 1; generation <= Log::KEPT_OLD_FILES; ++generation) {
        auto old = file;
        old += "." + std::to_string(generation);
        ASSERT_TRUE(std::filesystem::exists(old)) << old;
        // The slack leaves room for one last line that crosses the limit.
        EXPECT_LE(std::filesystem::file_size(old), LIMIT + 64);
    }
    EXPECT_FALSE(std::filesystem::exists(file.string() + "." + std::to_string(Log::KEPT_OLD_FILES + 1)));
    EXPECT_NE(ReadAll(file).find("line 99\n"), std::string::npos);
    EXPECT_NE(ReadAll(file.string() + ".1").find("line "), std::string::npos);

    // A file already past the limit at start-up rotates before the first line.
    ASSERT_TRUE(Log::OpenFile(file, 10));
    // The old content, at least one stamped line, is over 10 bytes and has moved to an old file,
    // leaving a new empty one.
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST(LogFile, UnopenableFileIsRefused) {
    test::TempFolder folder;
    LogReset reset;
    // The parent folder does not exist, and opening neither creates it nor throws.
    EXPECT_FALSE(Log::OpenFile(folder.Path() / "missing" / "game.log"));
    testing::internal::CaptureStderr();
    Log::Error("still on stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] still on stderr\n");
}
