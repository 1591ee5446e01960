/*
 * Checks list_tests on a fixed table of a plain test, a benchmark and an ignored test. A
 * RecordingFormatter turns each call into a line of text, and the cases compare those lines for
 * order, kinds, selection and closing counts, or make the formatter fail midway.
 */
#include "runner/run/listing.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "recording_formatter.hpp"

namespace runner {
namespace {

using ::testing::ElementsAre;

void bench_body(Bencher&) {}

constexpr TestDescriptor make(std::string_view name, bool ignore, bool bench) {
    TestDescriptor test;
    test.name = name;
    test.ignore = ignore;
    // A non-null bench_fn is what makes the entry a benchmark in the listing.
    test.bench_fn = bench ? &bench_body : nullptr;
    return test;
}

constexpr TestDescriptor FIRST = make("first", false, false);
constexpr TestDescriptor MEASURE = make("measure", false, true);
constexpr TestDescriptor SKIPPED = make("skipped", true, false);
constexpr std::array<const TestDescriptor*, 3> TABLE = {&FIRST, &MEASURE, &SKIPPED};

TEST(Listing, ListsSelectedEntriesInTableOrderWithKinds) {
    test_support::RecordingFormatter formatter;
    RunOptions options;
    options.shuffle_seed = 3;  // a listing is never shuffled
    ASSERT_TRUE(list_tests(TABLE, options, formatter));
    // The counts overlap: first and skipped are the 2 tests, measure is the 1 benchmark, and
    // skipped is also the 1 ignored.
    EXPECT_THAT(formatter.texts(),
                ElementsAre("listing started", "listed first test", "listed measure benchmark",
                            "listed skipped test", "listing finished 2 1 1"));
}

TEST(Listing, AppliesTheSelectionAndTheIgnoredPolicy) {
    test_support::RecordingFormatter formatter;
    RunOptions options;
    options.skip = {"measure"};
    // Under this policy skipped is a test that will run, so the ignored count is 0.
    options.ignored_policy = IgnoredPolicy::run_ignored_too;
    ASSERT_TRUE(list_tests(TABLE, options, formatter));
    EXPECT_THAT(formatter.texts(), ElementsAre("listing started", "listed first test",
                                               "listed skipped test", "listing finished 2 0 0"));
}

TEST(Listing, StopsAtTheFirstOutputError) {
    test_support::RecordingFormatter formatter;
    formatter.on_event = [](const test_support::Event& event) -> IoResult {
        if (event.text == "listed measure benchmark") {
            return std::unexpected(IoError::from_errno(EPIPE));
        }
        return {};
    };
    const auto listed = list_tests(TABLE, RunOptions{}, formatter);
    ASSERT_FALSE(listed.has_value());
    EXPECT_EQ(listed.error().os_code, EPIPE);
    // The formatter records an event before its hook fails it, so the failing line is the last
    // one.
    EXPECT_EQ(formatter.texts().back(), "listed measure benchmark");
}

}  // namespace
}  // namespace runner
