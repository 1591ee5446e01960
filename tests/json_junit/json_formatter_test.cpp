/*
 * Checks the exact bytes JsonFormatter writes for listing, run and result events. The tests hand
 * the formatter a RecordingWriter, call the event methods directly without a real run, and compare
 * the recorded pieces with literal JSON lines. A piece stands for one write, so the piece counts
 * also show that a line goes out whole. Settings and totals reach the formatter through a
 * ReportState filled by hand. Result lines come from a parameter table, and two helpers cut single
 * numbers out of whole lines.
 */
#include "runner/format/json/json_formatter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>

#include "descriptors.hpp"
#include "platform/utf8.hpp"
#include "recording_writer.hpp"

namespace {

using json_junit_test::ignored;
using json_junit_test::make_test;
using json_junit_test::RecordingWriter;
using json_junit_test::with_position;
using runner::Duration;
using runner::ReportState;
using runner::TestDescriptor;
using runner::TestOutcome;
using runner::json::JsonFormatter;
using namespace std::chrono_literals;
namespace outcome = runner::outcome;

// The numbers come back in the listing as start_line 136, start_col 4 and end_col 40, with
// end_line repeating 136. RESULT_PREFIX spells out the same name, so both must change together.
const TestDescriptor DEACTIVATE =
    with_position(make_test("deactivate_item_sets_is_active_false"),
                  "crates/service/tests/repository_persistence_tests.cpp", 136, 4, 40);

const TestDescriptor IGNORED_WITH_MESSAGE =
    ignored(with_position(make_test("ignored \"quoted\"", runner::TestKind::unit),
                          "tests\\run\\fixture.cpp", 7, 4, 21),
            "needs \"a\"\nnetwork");

// Every text of this descriptor holds a byte that is not UTF-8.
const TestDescriptor NOT_UTF8 = ignored(
    with_position(make_test("bad\xff name", runner::TestKind::unit), "src/\xfe.cpp", 1, 4, 5),
    "wait \xc3(");

// The second argument of on_test_listed becomes the "type" value whatever the descriptor says: a
// unit test listed as "benchmark" comes out as a benchmark.
TEST(JsonListing, WritesTheDiscoveryDiscoveredAndCompletedLines) {
    RecordingWriter out;
    JsonFormatter formatter(out);
    ASSERT_TRUE(formatter.on_listing_started());
    ASSERT_TRUE(formatter.on_test_listed(report_fixtures::kept(DEACTIVATE), "test"));
    ASSERT_TRUE(formatter.on_test_listed(report_fixtures::kept(IGNORED_WITH_MESSAGE), "benchmark"));
    // The formatter works out "total" itself as tests plus benchmarks, 8 + 1 = 9; the 2 ignored
    // entries are not added.
    ASSERT_TRUE(formatter.on_listing_finished({.tests = 8, .benchmarks = 1, .ignored = 2}));

    ASSERT_EQ(out.pieces().size(), 4u);
    EXPECT_EQ(out.pieces()[0], "{ \"type\": \"suite\", \"event\": \"discovery\" }\n");
    EXPECT_EQ(out.pieces()[1],
              "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": "
              "\"deactivate_item_sets_is_active_false\", \"ignore\": false, \"ignore_message\": "
              "\"\", \"source_path\": \"crates/service/tests/repository_persistence_tests.cpp\", "
              "\"start_line\": 136, \"start_col\": 4, \"end_line\": 136, \"end_col\": 40 }\n");
    // A single backslash of the path is doubled by JSON and doubled again by the C++ literal,
    // hence four here.
    EXPECT_EQ(out.pieces()[2],
              "{ \"type\": \"benchmark\", \"event\": \"discovered\", \"name\": "
              "\"ignored \\\"quoted\\\"\", \"ignore\": true, \"ignore_message\": "
              "\"needs \\\"a\\\"\\nnetwork\", \"source_path\": \"tests\\\\run\\\\fixture.cpp\", "
              "\"start_line\": 7, \"start_col\": 4, \"end_line\": 7, \"end_col\": 21 }\n");
    EXPECT_EQ(out.pieces()[3],
              "{ \"type\": \"suite\", \"event\": \"completed\", \"tests\": 8, \"benchmarks\": 1, "
              "\"total\": 9, \"ignored\": 2 }\n");
}

// Listed with ignored tests included, an ignored entry is not ignored by the run.
TEST(JsonListing, ShowsTheRunsIgnoreFlagRatherThanTheEntrys) {
    RecordingWriter out;
    JsonFormatter formatter(out);
    ASSERT_TRUE(formatter.on_test_listed(runner::TestRef{&IGNORED_WITH_MESSAGE, false}, "test"));
    ASSERT_EQ(out.pieces().size(), 1u);
    EXPECT_NE(out.pieces()[0].find("\"ignore\": false, \"ignore_message\": \"needs"),
              std::string::npos)
        << out.pieces()[0];
}

TEST(JsonRun, StartedSuiteLineCarriesTheSeedOnlyWhenGiven) {
    RecordingWriter out;
    JsonFormatter formatter(out);
    ASSERT_TRUE(formatter.on_run_started(8, std::nullopt));
    // The largest 64-bit unsigned value, which a double cannot hold exactly: a seed passed through
    // floating point would come out as 18446744073709551616. A count of 0 is written too, not left
    // out.
    ASSERT_TRUE(formatter.on_run_started(0, 18446744073709551615u));
    ASSERT_EQ(out.pieces().size(), 2u);
    EXPECT_EQ(out.pieces()[0],
              "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 8 }\n");
    EXPECT_EQ(out.pieces()[1],
              "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 0, "
              "\"shuffle_seed\": 18446744073709551615 }\n");
}

// Event comes before name here, while the result lines of on_test_finished put name first. The
// "timeout" event of on_test_slow is separate from a failed result whose reason is "time limit
// exceeded".
TEST(JsonRun, StartedAndTimeoutLinesPutEventBeforeName) {
    RecordingWriter out;
    JsonFormatter formatter(out);
    ASSERT_TRUE(formatter.on_test_started(report_fixtures::kept(IGNORED_WITH_MESSAGE)));
    ASSERT_TRUE(formatter.on_test_slow(report_fixtures::kept(DEACTIVATE)));
    ASSERT_EQ(out.pieces().size(), 2u);
    EXPECT_EQ(
        out.pieces()[0],
        "{ \"type\": \"test\", \"event\": \"started\", \"name\": \"ignored \\\"quoted\\\"\" }\n");
    EXPECT_EQ(out.pieces()[1],
              "{ \"type\": \"test\", \"event\": \"timeout\", \"name\": "
              "\"deactivate_item_sets_is_active_false\" }\n");
}

struct ResultCase {
    const char* label;
    TestDescriptor descriptor;
    TestOutcome outcome;
    std::optional<Duration> duration;
    std::string output;
    // Decides whether the output of a passing test is written. Failing rows can carry false and
    // still expect a stdout key.
    bool show_output;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ResultCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const ResultCase& c, std::ostream* out) {
    *out << c.label;
}

class JsonResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(JsonResult, WritesTheResultLine) {
    const ResultCase& c = GetParam();
    RecordingWriter out;
    JsonFormatter formatter(out);
    ReportState state;
    state.show_output = c.show_output;
    ASSERT_TRUE(formatter.on_test_finished(
        report_fixtures::finished(c.descriptor, c.outcome, c.output, c.duration), state));
    ASSERT_EQ(out.pieces().size(), 1u);
    EXPECT_EQ(out.pieces()[0], c.expected);
}

// Stops right after the event key, so a row appends the event value, its optional keys and the
// closing brace. Rows with another descriptor spell out the whole line, because the name is part
// of this prefix.
const std::string RESULT_PREFIX =
    "{ \"type\": \"test\", \"name\": \"deactivate_item_sets_is_active_false\", \"event\": ";

// Optional keys follow the event in a fixed order: exec_time, stdout, then message or reason. For
// example, 1500us with shown output gives 0.0015 seconds before stdout, while empty output gives
// no stdout key even when output is shown. The message of an ignored test comes from its
// descriptor, not from the outcome. Literals are split where a hex escape meets a hex digit, as
// "\xffb" would be read as one escape. Labels become test name suffixes, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, JsonResult,
    ::testing::Values(
        ResultCase{"ok", DEACTIVATE, outcome::Ok{}, std::nullopt, "", false,
                   RESULT_PREFIX + "\"ok\" }\n"},
        ResultCase{"ok_output_hidden", DEACTIVATE, outcome::Ok{}, 2s, "said\n", false,
                   RESULT_PREFIX + "\"ok\", \"exec_time\": 2 }\n"},
        ResultCase{"ok_output_shown", DEACTIVATE, outcome::Ok{}, 1500us, "said\n", true,
                   RESULT_PREFIX + "\"ok\", \"exec_time\": 0.0015, \"stdout\": \"said\\n\" }\n"},
        ResultCase{"ok_empty_output_shown", DEACTIVATE, outcome::Ok{}, std::nullopt, "", true,
                   RESULT_PREFIX + "\"ok\" }\n"},
        ResultCase{"failed_with_report", DEACTIVATE, outcome::Failed{}, std::nullopt,
                   "\nthread 'd' (7) panicked at src\\t.cpp:148:5:\nassertion failed\n", false,
                   RESULT_PREFIX + "\"failed\", \"stdout\": \"\\nthread 'd' (7) panicked at "
                                   "src\\\\t.cpp:148:5:\\nassertion failed\\n\" }\n"},
        ResultCase{"failed_without_output", DEACTIVATE, outcome::Failed{}, 3s, "", true,
                   RESULT_PREFIX + "\"failed\", \"exec_time\": 3 }\n"},
        ResultCase{"failed_with_message", DEACTIVATE,
                   outcome::FailedWithMessage{"test did not panic as expected at a.cpp:3:4"},
                   std::nullopt, "out", false,
                   RESULT_PREFIX + "\"failed\", \"stdout\": \"out\", \"message\": \"test did not "
                                   "panic as expected at a.cpp:3:4\" }\n"},
        ResultCase{"failed_with_quoted_message", DEACTIVATE,
                   outcome::FailedWithMessage{"panic did not contain expected string\n      "
                                              "panic message: \"boom\""},
                   std::nullopt, "", false,
                   RESULT_PREFIX + "\"failed\", \"message\": \"panic did not contain expected "
                                   "string\\n      panic message: \\\"boom\\\"\" }\n"},
        ResultCase{"time_limit", DEACTIVATE, outcome::TimeLimitFailed{}, 10s, "late", false,
                   RESULT_PREFIX + "\"failed\", \"exec_time\": 10, \"stdout\": \"late\", "
                                   "\"reason\": \"time limit exceeded\" }\n"},
        ResultCase{"ignored_without_message", DEACTIVATE, outcome::Ignored{}, std::nullopt, "",
                   false, RESULT_PREFIX + "\"ignored\" }\n"},
        ResultCase{"ignored_with_message", IGNORED_WITH_MESSAGE, outcome::Ignored{}, std::nullopt,
                   "", false,
                   "{ \"type\": \"test\", \"name\": \"ignored \\\"quoted\\\"\", \"event\": "
                   "\"ignored\", \"message\": \"needs \\\"a\\\"\\nnetwork\" }\n"},
        // Invalid UTF-8 becomes U+FFFD before escaping; valid multi-byte text stays.
        ResultCase{"invalid_utf8_output", DEACTIVATE, outcome::Failed{}, std::nullopt,
                   "a\xff"
                   "b \xc3\xa9",
                   false,
                   RESULT_PREFIX + "\"failed\", \"stdout\": \"a\xef\xbf\xbd"
                                   "b \xc3\xa9\" }\n"},
        ResultCase{"invalid_utf8_message", DEACTIVATE,
                   outcome::FailedWithMessage{"panic message: \"\xff\""}, std::nullopt, "", false,
                   RESULT_PREFIX + "\"failed\", \"message\": \"panic message: "
                                   "\\\"\xef\xbf\xbd\\\"\" }\n"},
        ResultCase{"invalid_utf8_name_and_ignore_message", NOT_UTF8, outcome::Ignored{},
                   std::nullopt, "", false,
                   "{ \"type\": \"test\", \"name\": \"bad\xef\xbf\xbd name\", \"event\": "
                   "\"ignored\", \"message\": \"wait \xef\xbf\xbd(\" }\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(JsonRun, BenchLineHoldsMedianDeviationAndThroughputWhenKnown) {
    RecordingWriter out;
    JsonFormatter formatter(out);
    const ReportState state;
    const TestDescriptor bench = make_test("bench_upsert");
    // Neither the captured output, the 1s duration nor the sum of 9 reaches the line, and a
    // throughput of 0 counts as unknown and drops its key.
    ASSERT_TRUE(formatter.on_test_finished(
        report_fixtures::finished(
            bench, outcome::Bench{{.median = 1234.5, .deviation = 2, .sum = 9, .mb_per_second = 0}},
            "ignored output", 1s),
        state));
    // 0.1 + 0.2 is not the double nearest to 0.3, so the shortest text that reads back exactly
    // needs 17 significant digits; rounding to fewer would fail here. The mb_per_second field is
    // written under the key mib_per_second.
    ASSERT_TRUE(formatter.on_test_finished(
        report_fixtures::finished(
            bench, outcome::Bench{{.median = 0.1 + 0.2, .deviation = 0.5, .mb_per_second = 12}}),
        state));
    ASSERT_EQ(out.pieces().size(), 2u);
    EXPECT_EQ(out.pieces()[0],
              "{ \"type\": \"bench\", \"name\": \"bench_upsert\", \"median\": 1234.5, "
              "\"deviation\": 2 }\n");
    EXPECT_EQ(out.pieces()[1],
              "{ \"type\": \"bench\", \"name\": \"bench_upsert\", \"median\": "
              "0.30000000000000004, \"deviation\": 0.5, \"mib_per_second\": 12 }\n");
}

// The event value follows the failure count: 0 gives "ok" and 4 gives "failed". Resetting the time
// removes the exec_time key altogether.
TEST(JsonRun, FinalSuiteLineCarriesCountsAndExecTime) {
    RecordingWriter out;
    JsonFormatter formatter(out);
    ReportState state;
    state.passed = 5;
    state.failed = 0;
    state.ignored = 1;
    state.measured = 2;
    state.filtered_out = 3;
    state.exec_time = 20ms;
    ASSERT_TRUE(formatter.on_run_finished(state));

    state.failed = 4;
    state.exec_time.reset();
    ASSERT_TRUE(formatter.on_run_finished(state));

    ASSERT_EQ(out.pieces().size(), 2u);
    EXPECT_EQ(out.pieces()[0],
              "{ \"type\": \"suite\", \"event\": \"ok\", \"passed\": 5, \"failed\": 0, "
              "\"ignored\": 1, \"measured\": 2, \"filtered_out\": 3, \"exec_time\": 0.02 }\n");
    EXPECT_EQ(out.pieces()[1],
              "{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": 5, \"failed\": 4, "
              "\"ignored\": 1, \"measured\": 2, \"filtered_out\": 3 }\n");
}

// The value of "exec_time" in the final suite line for a run of `duration`.
std::string exec_time_text(Duration duration) {
    RecordingWriter out;
    JsonFormatter formatter(out);
    ReportState state;
    state.exec_time = duration;
    // EXPECT is needed here because the ASSERT macros return without a value, which does not
    // compile in a function returning a string.
    EXPECT_TRUE(formatter.on_run_finished(state));
    const std::string& line = out.pieces().at(0);
    const std::string key = "\"exec_time\": ";
    const auto start = line.find(key) + key.size();
    // Relies on exec_time being the last key: everything after it except the three closing
    // characters is the value, so a line ending in 0.02, space, brace and line feed gives "0.02".
    // A key added behind it would end up in the result.
    return line.substr(start, line.size() - start - std::string(" }\n").size());
}

// One nanosecond needs all nine decimal places, and 3723s + 4ns must keep its last digit next to a
// large whole part. A duration of zero is still written, as "0", unlike an unset one.
TEST(JsonReals, DurationsAreSecondsInShortestForm) {
    EXPECT_EQ(exec_time_text(2s), "2");
    EXPECT_EQ(exec_time_text(1500us), "0.0015");
    EXPECT_EQ(exec_time_text(500ms), "0.5");
    EXPECT_EQ(exec_time_text(1ns), "0.000000001");
    EXPECT_EQ(exec_time_text(Duration::zero()), "0");
    EXPECT_EQ(exec_time_text(3723s + 4ns), "3723.000000004");
}

// The value of "median" of a bench line.
std::string median_text(double median) {
    RecordingWriter out;
    JsonFormatter formatter(out);
    EXPECT_TRUE(formatter.on_test_finished(
        report_fixtures::finished(make_test("b"), runner::outcome::Bench{{.median = median}}),
        ReportState{}));
    const std::string& line = out.pieces().at(0);
    const std::string key = "\"median\": ";
    const auto start = line.find(key) + key.size();
    // The value ends at the next comma, which is there because deviation follows median on the
    // line.
    return line.substr(start, line.find(',', start) - start);
}

// The list spans the range of double: 5e-324 is the smallest positive value and
// 1.7976931348623157e308 the largest finite one, so plain decimal text can run to more than 300
// characters. It must still read back as the identical double, not one near it.
TEST(JsonReals, ExtremeValuesHaveNoExponentAndReadBack) {
    for (const double value : {1e-300, 5e-324, 1e-7, 1e21, 1e300, 1.7976931348623157e308}) {
        const std::string text = median_text(value);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value);
    }
    EXPECT_EQ(median_text(1e21).find('.'), std::string::npos);
    EXPECT_EQ(median_text(1e-7), "0.0000001");
}

TEST(JsonRun, EveryEventIsOneWriteOfOneWholeLine) {
    RecordingWriter out;
    JsonFormatter formatter(out);
    ReportState state;
    state.show_output = true;
    ASSERT_TRUE(formatter.on_listing_started());
    ASSERT_TRUE(formatter.on_test_listed(report_fixtures::kept(IGNORED_WITH_MESSAGE), "test"));
    ASSERT_TRUE(formatter.on_listing_finished({}));
    ASSERT_TRUE(formatter.on_run_started(2, 7));
    ASSERT_TRUE(formatter.on_test_started(report_fixtures::kept(DEACTIVATE)));
    ASSERT_TRUE(formatter.on_test_slow(report_fixtures::kept(DEACTIVATE)));
    ASSERT_TRUE(formatter.on_test_finished(
        report_fixtures::finished(DEACTIVATE, outcome::Failed{}, "line one\nline two\n", 1s),
        state));
    ASSERT_TRUE(formatter.on_test_finished(
        report_fixtures::finished(IGNORED_WITH_MESSAGE, outcome::Ignored{}), state));
    ASSERT_TRUE(formatter.on_run_finished(state));
    ASSERT_EQ(out.pieces().size(), 9u);
    for (const std::string& piece : out.pieces()) {
        // find returns the first line feed, so equality with the last index rules out both a stray
        // one and a missing one. An empty piece would pass, as size() - 1 wraps round to npos, but
        // the next check fails for it.
        EXPECT_EQ(piece.find('\n'), piece.size() - 1) << piece;
        EXPECT_TRUE(piece.starts_with("{ ")) << piece;
        EXPECT_TRUE(piece.ends_with(" }\n")) << piece;
    }
}

TEST(JsonRun, EveryLineIsValidUtf8WhateverBytesTheTextsCarry) {
    RecordingWriter out;
    JsonFormatter formatter(out);
    ReportState state;
    state.show_output = true;
    ASSERT_TRUE(formatter.on_listing_started());
    ASSERT_TRUE(formatter.on_test_listed(report_fixtures::kept(NOT_UTF8), "test"));
    ASSERT_TRUE(formatter.on_run_started(1, std::nullopt));
    ASSERT_TRUE(formatter.on_test_started(report_fixtures::kept(NOT_UTF8)));
    ASSERT_TRUE(formatter.on_test_slow(report_fixtures::kept(NOT_UTF8)));
    ASSERT_TRUE(formatter.on_test_finished(
        report_fixtures::finished(NOT_UTF8, outcome::FailedWithMessage{"m\xff"}, "o\xff", 1s),
        state));
    ASSERT_TRUE(
        formatter.on_test_finished(report_fixtures::finished(NOT_UTF8, outcome::Ignored{}), state));
    // show_output is on, so the lone invalid byte of this passing test has to be written and
    // replaced instead of being dropped with hidden output.
    ASSERT_TRUE(formatter.on_test_finished(
        report_fixtures::finished(NOT_UTF8, outcome::Ok{}, "\xc0"), state));
    ASSERT_EQ(out.pieces().size(), 8u);
    for (const std::string& piece : out.pieces()) {
        EXPECT_TRUE(platform::is_valid_utf8(piece)) << piece;
    }
    EXPECT_NE(out.pieces()[1].find("\"source_path\": \"src/\xef\xbf\xbd.cpp\""), std::string::npos)
        << out.pieces()[1];
}

TEST(JsonRun, OutputErrorIsReturnedAndNothingIsWritten) {
    // The argument is the number of writes that succeed before the writer starts to fail, so 0
    // makes the very first one fail.
    RecordingWriter out(0);
    JsonFormatter formatter(out);
    const auto started = formatter.on_test_started(report_fixtures::kept(DEACTIVATE));
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().os_code, 32);
    const auto finished = formatter.on_run_finished(ReportState{});
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().os_code, 32);
    EXPECT_TRUE(out.pieces().empty());
}

}  // namespace
