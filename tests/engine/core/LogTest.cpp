/*
 * Checks that a scoped capture takes over the log sink and hands it back when its block ends.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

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
    // Put back before the test returns, since the sink refers to the local vector.
    Log::SetSink(previous);
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "after");
}

} // namespace
} // namespace engine
