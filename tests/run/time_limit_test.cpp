#include "runner/run/time_limit.hpp"

#include <gtest/gtest.h>

namespace runner {
namespace {

TEST(TimeLimit, TheMessageNamesTheLimit) {
    EXPECT_EQ(time_limit_message(std::chrono::seconds(30)), "test ran longer than 30 s");
}

TEST(TimeLimit, AsManyThreadsAsRunAtOnceMayBeLeftBehindAndNeverFewerThanFour) {
    for (const auto& [threads, limit] :
         {std::pair<std::size_t, std::size_t>{1, 4}, {3, 4}, {4, 4}, {5, 5}, {16, 16}}) {
        EXPECT_EQ(abandon_limit(threads), limit) << threads;
    }
}

}  // namespace
}  // namespace runner
