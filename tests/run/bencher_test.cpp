#include "runner/bencher.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace runner {
namespace {

TEST(Bencher, SingleModeCallsTheRoutineOnceAndMeasuresNothing) {
    Bencher bencher(Bencher::Mode::single);
    int calls = 0;
    bencher.iter([&calls] { return ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bencher.summary().has_value());
}

TEST(Bencher, NothingMeasuredWithoutIter) {
    EXPECT_FALSE(Bencher().summary().has_value());
}

TEST(Bencher, MeasuresNanosecondsPerIteration) {
    Bencher bencher;
    bencher.iter([] { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
    const auto samples = bencher.summary();
    ASSERT_TRUE(samples.has_value());
    // Each iteration sleeps at least 200 us; the median cannot be below that.
    EXPECT_GE(samples->median, 200'000.0);
    EXPECT_LT(samples->median, 50'000'000.0);
    EXPECT_GE(samples->deviation, 0.0);
    // The sum of fifty samples, each at least the smallest one.
    EXPECT_GE(samples->sum, 50 * 200'000.0);
    EXPECT_EQ(samples->mb_per_second, 0U);
}

TEST(Bencher, ThroughputFromBytesPerIteration) {
    Bencher bencher;
    bencher.bytes = 1'000'000;
    bencher.iter([] { std::this_thread::sleep_for(std::chrono::microseconds(500)); });
    const auto samples = bencher.summary();
    ASSERT_TRUE(samples.has_value());
    // A megabyte in at least half a millisecond is at most 2000 MB/s.
    EXPECT_GT(samples->mb_per_second, 0U);
    EXPECT_LE(samples->mb_per_second, 2000U);
}

}  // namespace
}  // namespace runner
