/*
 * Checks how overdue tests are picked, how the message reads and how a Watchdog stops. The
 * deadline tests hand tests_past_limit fixed start times and a fixed current time, so they need no
 * waiting. The last test runs a real Watchdog over a shared RunningTests table.
 */
#include "runner/run/watchdog.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace runner {
namespace {

constexpr std::int64_t SECOND_NS = 1'000'000'000;

TEST(Watchdog, TheMessageNamesTheTestAndTheLimit) {
    EXPECT_EQ(time_limit_message("sleeps", std::chrono::seconds(30)),
              "error: test `sleeps` ran longer than 30 s\n");
}

TEST(Watchdog, ATestIsPastItsTimeOnceTheLimitHasGoneByFromItsStart) {
    const std::vector<platform::RunningTestView> running = {
        {.sequence = 0, .name = "early", .started_ns = 10 * SECOND_NS, .capture = nullptr},
        {.sequence = 1, .name = "just_in_time", .started_ns = 12 * SECOND_NS, .capture = nullptr},
        {.sequence = 2, .name = "late", .started_ns = 12 * SECOND_NS + 1, .capture = nullptr},
    };
    std::vector<std::string> past;
    // At 14 s with a 2 s limit, just_in_time has used exactly 2 s and counts as past, while late
    // is one nanosecond short.
    for (const auto& test : tests_past_limit(running, 14 * SECOND_NS, std::chrono::seconds(2))) {
        past.push_back(test.name);
    }
    EXPECT_EQ(past, (std::vector<std::string>{"early", "just_in_time"}));
    // At 11 s early has run for 1 s and the other two start after the current time, so a negative
    // age must not count as past.
    EXPECT_TRUE(tests_past_limit(running, 11 * SECOND_NS, std::chrono::seconds(2)).empty());
}

TEST(Watchdog, AVeryLongLimitIsNeverReached) {
    const std::vector<platform::RunningTestView> running = {
        {.sequence = 0, .name = "t", .started_ns = 0, .capture = nullptr}};
    // The quotient is 9223372036, the largest number of whole seconds whose nanoseconds still fit
    // in std::int64_t.
    EXPECT_TRUE(
        tests_past_limit(running, 1000 * SECOND_NS,
                         std::chrono::seconds(std::numeric_limits<std::int64_t>::max() / SECOND_NS))
            .empty());
}

TEST(Watchdog, StopsWithoutEndingTheProcessWhenNoTestIsPastItsTime) {
    auto table = std::make_shared<platform::RunningTests>(1);
    // The claim outlives the Watchdog's scope, so the destructor runs while a test is still
    // listed.
    const auto ticket = table->claim("quick", 0, platform::monotonic_now_ns(), nullptr);
    { const Watchdog watchdog(table, std::chrono::seconds(60)); }
    table->release(ticket);
    SUCCEED();
}

}  // namespace
}  // namespace runner
