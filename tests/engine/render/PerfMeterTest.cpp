// The --perf figures: percentiles over a sliding window of frames, and the line players read.
#include <gtest/gtest.h>

#include "engine/render/PerfMeter.h"

namespace engine {
namespace {

TEST(PerfMeter, PercentilesOverTheKeptWindow) {
    PerfMeter meter(10);
    EXPECT_EQ(meter.PercentileMs(0.5), 0.0) << "no frames yet";
    for (int i = 1; i <= 10; ++i)
        meter.AddSample(i, 0, 0); // 1..10 ms
    EXPECT_EQ(meter.PercentileMs(0.0), 1.0);
    EXPECT_EQ(meter.PercentileMs(0.5), 6.0);
    EXPECT_EQ(meter.PercentileMs(0.95), 10.0);
    // Ten more frames of 100 ms push every older one out of the window.
    for (int i = 0; i < 10; ++i)
        meter.AddSample(100, 0, 0);
    EXPECT_EQ(meter.SampleCount(), 10u);
    EXPECT_EQ(meter.PercentileMs(0.0), 100.0);
}

TEST(PerfMeter, LineNamesMedianP95AndTheLastFramesDrawCalls) {
    PerfMeter meter;
    meter.AddSample(9.0, 400, 1000);
    meter.AddSample(7.0, 48, 61234);
    meter.AddSample(8.0, 48, 61234);
    EXPECT_EQ(meter.Line(), "frame 8.00 ms median, 9.00 ms p95, 48 draw calls, 61.2k triangles");
}

} // namespace
} // namespace engine
