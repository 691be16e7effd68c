// Start-up work split over threads: every piece runs exactly once whatever the thread count,
// and a failing piece fails the call only after the rest are done.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "engine/core/ParallelFor.h"

namespace engine {
namespace {

TEST(ParallelFor, EveryPieceRunsExactlyOnce) {
    struct Case {
        std::size_t count, threads;
    };
    for (const Case c : {Case{0, 8}, Case{1, 8}, Case{7, 1}, Case{100, 3}, Case{1000, 16}}) {
        std::vector<std::atomic<int>> runs(c.count);
        ParallelFor(c.count, c.threads, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(runs[i].load(), 1) << "piece " << i << " of " << c.count << " on " << c.threads;
    }
}

TEST(ParallelFor, AFailingPieceIsRethrownAfterTheOthersFinish) {
    std::atomic<int> done{0};
    EXPECT_THROW(ParallelFor(200, 4,
                             [&](std::size_t i) {
                                 if (i == 17)
                                     throw std::runtime_error("piece failed");
                                 ++done;
                             }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 199);
}

} // namespace
} // namespace engine
