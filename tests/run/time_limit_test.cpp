/*
 * Pins the wording of the limit message, the cap on abandoned threads and the choice between a
 * test's own limit and the run's.
 */
#include "runner/run/time_limit.hpp"

#include <gtest/gtest.h>

namespace runner {
namespace {

TEST(TimeLimit, TheMessageNamesTheLimit) {
    EXPECT_EQ(time_limit_message(std::chrono::seconds(30)), "test ran longer than 30 s");
}

TEST(TimeLimit, AsManyThreadsAsRunAtOnceMayBeLeftBehindAndNeverFewerThanFour) {
    // The pairs fit max(threads, 4): 3 is lifted to 4 while 5 passes through unchanged, so 4 and 5
    // pin the crossover.
    for (const auto& [threads, limit] :
         {std::pair<std::size_t, std::size_t>{1, 4}, {3, 4}, {4, 4}, {5, 5}, {16, 16}}) {
        EXPECT_EQ(abandon_limit(threads), limit) << threads;
    }
}

TEST(TimeLimit, ATestsOwnLimitOverridesTheRunsAndHoldsWithoutIt) {
    using std::chrono::seconds;
    static TestDescriptor own;
    own.timeout_seconds = 7;
    static const TestDescriptor plain;
    const SelectedTest with_own{TestRef::as_declared(own), 0};
    const SelectedTest without{TestRef::as_declared(plain), 1};
    EXPECT_EQ(time_limit_for(with_own, seconds(2)), seconds(7));
    // With no limit for the run, the test's own 7 s must still hold.
    EXPECT_EQ(time_limit_for(with_own, std::nullopt), seconds(7));
    EXPECT_EQ(time_limit_for(without, seconds(2)), seconds(2));
    EXPECT_EQ(time_limit_for(without, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace runner
