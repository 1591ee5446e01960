/*
 * Checks the text of single log lines, built straight from a descriptor and an outcome with no
 * formatter or file involved. A run line gives the outcome first, then the test name, then the
 * time if there is one.
 */
#include "runner/format/log/log_lines.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "fake_console.hpp"

namespace {

using namespace std::chrono_literals;
using format_test::test_named;
namespace outcome = runner::outcome;

TEST(LogLines, ListingLineNamesKindThenTest) {
    EXPECT_EQ(runner::listing_log_line(test_named("a_test"), "test"), "test a_test\n");
    EXPECT_EQ(runner::listing_log_line(test_named("a_bench"), "benchmark"), "benchmark a_bench\n");
}

TEST(LogLines, RunLineForEveryOutcome) {
    runner::TestDescriptor plain = test_named("plain");
    runner::TestDescriptor with_reason = test_named("with_reason");
    with_reason.ignore = true;
    // The reason is taken from the descriptor, since the Ignored outcome below is given no text.
    with_reason.ignore_message = "slow on CI";

    struct Case {
        const runner::TestDescriptor* descriptor;
        runner::TestOutcome outcome;
        std::optional<runner::Duration> duration;
        const char* line;
    };
    // Times are rounded to three decimals, so 1'234'567'890ns becomes `<1.235s>`. A message or
    // ignore reason goes between the outcome word and the name, and a benchmark has its padded
    // figures where the word would be.
    const Case cases[] = {
        {&plain, outcome::Ok{}, std::nullopt, "ok plain\n"},
        {&plain, outcome::Ok{}, 4ms, "ok plain <0.004s>\n"},
        {&plain, outcome::Failed{}, 1'234'567'890ns, "failed plain <1.235s>\n"},
        {&plain, outcome::FailedWithMessage{"test did not panic as expected"}, std::nullopt,
         "failed: test did not panic as expected plain\n"},
        {&plain, outcome::Ignored{}, std::nullopt, "ignored plain\n"},
        {&with_reason, outcome::Ignored{}, std::nullopt, "ignored: slow on CI with_reason\n"},
        {&plain, outcome::Bench{{.median = 1234.5, .deviation = 5}}, std::nullopt,
         "      1,234.50 ns/iter (+/- 5.00) plain\n"},
        {&plain, outcome::TimeLimitFailed{}, 2s, "failed (time limit exceeded) plain <2.000s>\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runner::run_log_line(
                      report_fixtures::finished(*c.descriptor, c.outcome, "", c.duration)),
                  c.line);
    }
}

}  // namespace
