/*
 * Checks the XML document JunitFormatter builds, both piece by piece and as joined text. The
 * formatter writes the declaration when the run starts and nothing more until on_run_finished,
 * which produces the suite element, the testcases and the closing tags from the results held in
 * ReportState. A test therefore has to pass each result to the formatter, record it in the state,
 * and then finish the run; report() does the first two steps. Tests that skip on_run_started get a
 * document without the declaration.
 */
#include "runner/format/junit/junit_formatter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "descriptors.hpp"
#include "recording_writer.hpp"

namespace {

using json_junit_test::make_test;
using json_junit_test::RecordingWriter;
using runner::Duration;
using runner::ReportState;
using runner::TestDescriptor;
using runner::TestOutcome;
using runner::junit::JunitFormatter;
using namespace std::chrono_literals;
namespace outcome = runner::outcome;

const TestDescriptor DEACTIVATE = make_test("deactivate_item_sets_is_active_false");

const std::string DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string CLOSING = "<system-out/><system-err/></testsuite></testsuites>\n";

// All three parameters have the same type, so a swapped pair compiles; the order is failures,
// tests, skipped. The errors attribute stays 0, as failed tests are counted under failures.
std::string suite_element(std::size_t failures, std::size_t tests, std::size_t skipped) {
    return "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"" +
           std::to_string(failures) + "\" tests=\"" + std::to_string(tests) + "\" skipped=\"" +
           std::to_string(skipped) + "\" >";
}

// Plays the run policy's part: the formatter sees the test, then the state counts it.
void report(JunitFormatter& formatter, ReportState& state, const runner::FinishedTest& test) {
    // A failed ASSERT returns from this helper only, so the calling test goes on, but the result
    // is then not recorded in the state.
    ASSERT_TRUE(formatter.on_test_finished(test, state));
    state.record(test);
}

TEST(JunitDocument, OnlyTheDeclarationIsWrittenBeforeTheRunFinishes) {
    RecordingWriter out;
    JunitFormatter formatter(out);
    ASSERT_TRUE(formatter.on_run_started(2, 99));
    ASSERT_TRUE(formatter.on_test_started(report_fixtures::kept(DEACTIVATE)));
    ASSERT_TRUE(formatter.on_test_slow(report_fixtures::kept(DEACTIVATE)));
    ASSERT_TRUE(formatter.on_test_finished(
        report_fixtures::finished(DEACTIVATE, outcome::Failed{}, "boom\n", 1s), ReportState{}));
    EXPECT_EQ(out.pieces(), std::vector<std::string>{DECLARATION});
}

TEST(JunitDocument, AllPassingRunWithoutTimes) {
    RecordingWriter out;
    JunitFormatter formatter(out);
    ReportState state;
    // record() does not raise total, so it is set by hand; a test that records a result without
    // setting it gets tests="0".
    state.total = 2;
    ASSERT_TRUE(formatter.on_run_started(2, std::nullopt));
    for (const auto* name : {"a_test", "b_test"}) {
        // The descriptor goes out of scope at the end of each pass, before on_run_finished writes
        // its testcase, so whatever record() keeps has to outlive it.
        const TestDescriptor test = make_test(name);
        report(formatter, state, report_fixtures::finished(test, outcome::Ok{}, "said"));
    }
    ASSERT_TRUE(formatter.on_run_finished(state));
    EXPECT_EQ(out.pieces(),
              (std::vector<std::string>{
                  DECLARATION, "<testsuites>", suite_element(0, 2, 0),
                  "<testcase classname=\"integration\" name=\"a_test\" time=\"0\"", "/>",
                  "<testcase classname=\"integration\" name=\"b_test\" time=\"0\"", "/>",
                  "<system-out/>", "<system-err/>", "</testsuite>", "</testsuites>", "\n"}));
}

struct CaseOfOutcome {
    const char* label;
    TestOutcome outcome;
    std::optional<Duration> duration;
    std::string output;
    bool show_output;
    // The testcase pieces between the suite element and the closing pieces.
    std::vector<std::string> pieces;
};

void PrintTo(const CaseOfOutcome& c, std::ostream* out) {
    *out << c.label;
}

class JunitTestcase : public ::testing::TestWithParam<CaseOfOutcome> {};

TEST_P(JunitTestcase, WritesThePiecesOfItsOutcome) {
    const CaseOfOutcome& c = GetParam();
    RecordingWriter out;
    JunitFormatter formatter(out);
    ReportState state;
    state.show_output = c.show_output;
    report(formatter, state,
           report_fixtures::finished(DEACTIVATE, c.outcome, c.output, c.duration));
    ASSERT_TRUE(formatter.on_run_finished(state));
    const auto& pieces = out.pieces();
    // Seven pieces are there even without a testcase: two at the front, "<testsuites>" and the
    // suite element, since no declaration was requested, and five at the end, from "<system-out/>"
    // to the line feed. The check keeps the iterator arithmetic below in range; an ignored test
    // leaves exactly seven and so an empty middle.
    ASSERT_GE(pieces.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(pieces.begin() + 2, pieces.end() - 5), c.pieces);
}

const std::string OPEN =
    "<testcase classname=\"integration\" name=\"deactivate_item_sets_is_active_false\" time=";

// A passing test without shown output closes its own tag with "/>", while shown output first
// completes the open tag with "><system-out>". Failures complete the tag at once and write their
// output even when show_output is false, but a time limit failure drops it even when true. A
// missing duration becomes time="0". Line feeds leave the CDATA section, so "hi" plus a line feed
// ends in an empty section. A bench takes its time from the sample sum, 1234.5, not from the 1s
// duration, and is a single piece.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, JunitTestcase,
    ::testing::Values(
        CaseOfOutcome{
            "ok_self_closed", outcome::Ok{}, 1500us, "", true, {OPEN + "\"0.0015\"", "/>"}},
        CaseOfOutcome{"ok_output_hidden", outcome::Ok{}, 2s, "hi\n", false, {OPEN + "\"2\"", "/>"}},
        CaseOfOutcome{"ok_output_shown",
                      outcome::Ok{},
                      std::nullopt,
                      "hi\n",
                      true,
                      {OPEN + "\"0\"", "><system-out>", "<![CDATA[hi]]>&#xA;<![CDATA[]]>",
                       "</system-out>", "</testcase>"}},
        CaseOfOutcome{"failed_without_output",
                      outcome::Failed{},
                      std::nullopt,
                      "",
                      false,
                      {OPEN + "\"0\">", "<failure type=\"assert\"/>", "</testcase>"}},
        CaseOfOutcome{"failed_with_report",
                      outcome::Failed{},
                      10ms,
                      "\nthread 'x' (1) panicked at a.cpp:1:2:\nfailed\n",
                      false,
                      {OPEN + "\"0.01\">", "<failure type=\"assert\"/>", "<system-out>",
                       "<![CDATA[]]>&#xA;<![CDATA[thread 'x' (1) panicked at "
                       "a.cpp:1:2:]]>&#xA;<![CDATA[failed]]>&#xA;<![CDATA[]]>",
                       "</system-out>", "</testcase>"}},
        CaseOfOutcome{"failed_with_message",
                      outcome::FailedWithMessage{"panic did not contain \"x\"\n & <more>"},
                      std::nullopt,
                      "",
                      false,
                      {OPEN + "\"0\">",
                       "<failure message=\"panic did not contain &quot;x&quot;&#xA; &amp; "
                       "&lt;more>\" type=\"assert\"/>",
                       "</testcase>"}},
        CaseOfOutcome{"time_limit_drops_output",
                      outcome::TimeLimitFailed{},
                      3s,
                      "slow\n",
                      true,
                      {OPEN + "\"3\">", "<failure type=\"timeout\"/>", "</testcase>"}},
        CaseOfOutcome{"ignored_has_no_testcase", outcome::Ignored{}, std::nullopt, "", true, {}},
        CaseOfOutcome{"bench_time_is_the_sample_sum",
                      outcome::Bench{{.median = 5, .deviation = 1, .sum = 1234.5}},
                      1s,
                      "",
                      false,
                      {"<testcase classname=\"benchmark::integration\" "
                       "name=\"deactivate_item_sets_is_active_false\" time=\"1234.5\" />"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(JunitDocument, NamesAreEscapedAndFollowTheKind) {
    RecordingWriter out;
    JunitFormatter formatter(out);
    const TestDescriptor unit = make_test("db::a<b>::\"c\" & d", runner::TestKind::unit);
    const TestDescriptor other = make_test("x", runner::TestKind::other);
    ReportState state;
    report(formatter, state, report_fixtures::finished(unit, outcome::Ok{}));
    report(formatter, state, report_fixtures::finished(other, outcome::Ok{}));
    ASSERT_TRUE(formatter.on_run_finished(state));
    EXPECT_EQ(out.pieces().at(2),
              "<testcase classname=\"db::a&lt;b>\" name=\"&quot;c&quot; &amp; d\" time=\"0\"");
    // A passing test takes two pieces, so the first testcase sits at 2 and 3 and the second starts
    // at 4.
    EXPECT_EQ(out.pieces().at(4), "<testcase classname=\"unknown\" name=\"x\" time=\"0\"");
}

TEST(JunitDocument, SuiteCountsFailuresTestsAndSkippedAndReportsFailure) {
    RecordingWriter out;
    JunitFormatter formatter(out);
    ReportState state;
    state.total = 9;
    state.failed = 3;
    state.ignored = 2;
    state.filtered_out = 4;
    // No result was recorded, so the counts come straight from the state and no testcase appears.
    // The 4 filtered-out tests are not shown anywhere.
    ASSERT_TRUE(formatter.on_run_finished(state));
    EXPECT_EQ(out.text(), "<testsuites>" + suite_element(3, 9, 2) + CLOSING);
}

TEST(JunitDocument, WholeDocumentStaysOnOneLine) {
    RecordingWriter out;
    JunitFormatter formatter(out);
    ReportState state;
    state.show_output = true;
    ASSERT_TRUE(formatter.on_run_started(3, std::nullopt));
    report(formatter, state, report_fixtures::finished(DEACTIVATE, outcome::Ok{}, "a\n\nb\n", 1s));
    // The message and the output both hold line feeds, and the output also holds the CDATA
    // terminator, so each escaping path has to keep the line unbroken.
    report(formatter, state,
           report_fixtures::finished(DEACTIVATE, outcome::FailedWithMessage{"m\nn"}, "]]>\n<?x\n"));
    ASSERT_TRUE(formatter.on_run_finished(state));
    const std::string text = out.text();
    EXPECT_EQ(text.find('\n'), text.size() - 1);
}

// The formatter keeps nothing of its own: the document holds the state's results only.
TEST(JunitDocument, DocumentComesFromTheStateAlone) {
    RecordingWriter out;
    JunitFormatter formatter(out);
    // The result goes to the formatter but is not recorded in a state, so it must be missing from
    // the document below.
    ASSERT_TRUE(formatter.on_test_finished(report_fixtures::finished(DEACTIVATE, outcome::Ok{}),
                                           ReportState{}));
    EXPECT_EQ(out.text(), "");
    ASSERT_TRUE(formatter.on_run_finished(ReportState{}));
    EXPECT_EQ(out.text(), "<testsuites>" + suite_element(0, 0, 0) + CLOSING);
}

TEST(JunitDocument, OutputErrorMidDocumentLeavesWhatWasWritten) {
    // The declaration, "<testsuites>", the suite element and the testcase start succeed.
    RecordingWriter out(4);
    JunitFormatter formatter(out);
    ASSERT_TRUE(formatter.on_run_started(1, std::nullopt));
    ReportState state;
    report(formatter, state, report_fixtures::finished(DEACTIVATE, outcome::Failed{}, "x"));
    const auto finished = formatter.on_run_finished(state);
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().os_code, 32);
    // The fifth write, the failure element, is the one that fails, so the text stops after the
    // opened testcase. The suite shows 1 failure but 0 tests because total was never set.
    EXPECT_EQ(out.text(), DECLARATION + "<testsuites>" + suite_element(1, 0, 0) + OPEN + "\"0\">");
}

TEST(JunitDocument, DeclarationErrorIsReturned) {
    RecordingWriter out(0);
    JunitFormatter formatter(out);
    EXPECT_FALSE(formatter.on_run_started(1, std::nullopt));
    EXPECT_TRUE(out.pieces().empty());
}

}  // namespace
