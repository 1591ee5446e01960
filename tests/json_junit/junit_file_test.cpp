/*
 * Checks that JunitFileFormatter keeps its file a complete XML document during a run.
 * on_run_started writes the head, the totals and the closing tags; each on_test_finished puts a
 * case before the closing tags and brings the totals up to date. The totals are padded to a fixed
 * width, so they can change without moving the cases behind them. The tests compare the text of a
 * FakeFile, and JunitFileProgress must hold offsets and counts that agree with that text.
 */
#include "runner/format/junit/junit_file_formatter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "descriptors.hpp"
#include "tests/support/fake_file.hpp"

namespace {

using json_junit_test::make_test;
using namespace std::chrono_literals;
namespace outcome = runner::outcome;

using report_fixtures::FakeFile;

// Ends right before the totals, so its length is also the offset expected in totals_at.
const std::string HEAD =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><testsuites><testsuite name=\"test\" "
    "package=\"test\" id=\"0\" ";
const std::string CLOSING = "<system-out/><system-err/></testsuite></testsuites>\n";

std::string totals(int errors, int failures, int tests, int skipped) {
    std::string text = "errors=\"" + std::to_string(errors) + "\" failures=\"" +
                       std::to_string(failures) + "\" tests=\"" + std::to_string(tests) +
                       "\" skipped=\"" + std::to_string(skipped) + "\"";
    // The spaces fill the text up to TOTALS_WIDTH, and the ">" comes on top of that width. The
    // text must not be longer than the width, or the unsigned subtraction wraps around.
    return text + std::string(runner::junit::TOTALS_WIDTH - text.size(), ' ') + ">";
}

TEST(JunitFile, IsACompleteDocumentAfterEveryTestWithTotalsThatMatchItsCases) {
    FakeFile file;
    runner::junit::JunitFileProgress progress;
    runner::junit::JunitFileFormatter formatter(file, progress);
    ASSERT_TRUE(formatter.on_run_started(3, std::nullopt));
    // The document is complete before the first test has finished, with all totals at zero.
    EXPECT_EQ(file.text, HEAD + totals(0, 0, 0, 0) + CLOSING);

    const runner::TestDescriptor passing = make_test("passing");
    const runner::TestDescriptor failing = make_test("failing");
    const runner::TestDescriptor skipped =
        json_junit_test::ignored(make_test("skipped"), "needs <a> \"server\"");
    runner::ReportState state;
    auto passed = report_fixtures::finished(passing, outcome::Ok{}, "hidden");
    // The "time" attribute comes from elapsed; the cases below that leave it alone show 0. The
    // output "hidden" is not written, as show_output is off.
    passed.elapsed = 2s;
    ASSERT_TRUE(formatter.on_test_finished(passed, state));
    const std::string passed_case =
        "<testcase classname=\"integration\" name=\"passing\" time=\"2\"/>";
    EXPECT_EQ(file.text, HEAD + totals(0, 0, 1, 0) + passed_case + CLOSING);

    auto failed = report_fixtures::finished(
        failing, outcome::Failed{"assertion failed: a > b\n  with a = 1"}, "panic report\n");
    ASSERT_TRUE(formatter.on_test_finished(failed, state));
    ASSERT_TRUE(
        formatter.on_test_finished(report_fixtures::finished(skipped, outcome::Ignored{}), state));
    // The ignored test counts in both tests and skipped, hence 3 and 1. The message attribute has
    // just the first line of the failure, while the element holds the full text with its line
    // break as &#xA;. In the output each line break closes the CDATA section, stands as &#xA; and
    // opens a new section.
    EXPECT_EQ(file.text,
              HEAD + totals(0, 1, 3, 1) + passed_case +
                  "<testcase classname=\"integration\" name=\"failing\" time=\"0\">"
                  "<failure message=\"assertion failed: a > b\" type=\"assert\">"
                  "assertion failed: a &gt; b&#xA;  with a = 1</failure>"
                  "<system-out><![CDATA[panic report]]>&#xA;<![CDATA[]]></system-out></testcase>"
                  "<testcase classname=\"integration\" name=\"skipped\" time=\"0\">"
                  "<skipped message=\"needs &lt;a> &quot;server&quot;\"/></testcase>" +
                  CLOSING);
    // The next case belongs where the closing tags start now.
    EXPECT_EQ(progress.cases_end.load(), file.text.size() - CLOSING.size());
    EXPECT_EQ(progress.totals_at.load(), HEAD.size());
    EXPECT_EQ(progress.tests.load(), 3u);
    EXPECT_EQ(progress.failures.load(), 1u);
    EXPECT_EQ(progress.skipped.load(), 1u);
}

TEST(JunitFile, RecordedPropertiesComeFirstInTheirCaseWhateverItsOutcome) {
    const runner::TestDescriptor test = make_test("t");
    const platform::TestProperties properties = {{"key", "a <b> \"c\" & d"}, {"n", "42"}};
    const std::string listed =
        "<properties><property name=\"key\" value=\"a &lt;b> "
        "&quot;c&quot; &amp; d\"/><property name=\"n\" value=\"42\"/>"
        "</properties>";
    const std::string start = "<testcase classname=\"integration\" name=\"t\" time=\"0\">";
    const struct {
        runner::TestOutcome outcome;
        std::string output;
        // What follows the properties. A passed test without output needs an end tag here, since
        // the properties keep its element from being empty.
        std::string after_properties;
    } cases[] = {
        {outcome::Ok{}, "", "</testcase>"},
        {outcome::Ok{}, "shown\n",
         "<system-out><![CDATA[shown]]>&#xA;<![CDATA[]]></system-out></testcase>"},
        {outcome::Failed{}, "", "<failure type=\"assert\"/></testcase>"},
        {outcome::Ignored{}, "", "<skipped/></testcase>"},
    };
    for (const auto& [result, output, after_properties] : cases) {
        SCOPED_TRACE(after_properties);
        FakeFile file;
        runner::junit::JunitFileProgress progress;
        runner::junit::JunitFileFormatter formatter(file, progress);
        ASSERT_TRUE(formatter.on_run_started(1, std::nullopt));
        auto finished = report_fixtures::finished(test, result, output);
        finished.properties = properties;
        runner::ReportState state;
        // Needed for the passed test with output, whose text would otherwise be left out.
        state.show_output = true;
        ASSERT_TRUE(formatter.on_test_finished(finished, state));
        // Cuts out the cases alone: they start after the head, the totals and the one character
        // ">", and end where the closing tags begin.
        const std::string cases_text = file.text.substr(
            HEAD.size() + runner::junit::TOTALS_WIDTH + 1,
            file.text.size() - HEAD.size() - runner::junit::TOTALS_WIDTH - 1 - CLOSING.size());
        EXPECT_EQ(cases_text, start + listed + after_properties);
    }
}

TEST(JunitFile, TheTotalsKeepTheirWidthForTheLargestCounts) {
    char room[runner::junit::TOTALS_WIDTH];
    constexpr std::uint64_t MAX = UINT64_MAX;
    // UINT64_MAX has 20 digits, the most a 64-bit count can have. Four of them make the attributes
    // 121 characters long.
    const std::string_view text = runner::junit::totals_text({MAX, MAX, MAX, MAX}, room);
    EXPECT_EQ(text.size(), runner::junit::TOTALS_WIDTH);
    // A space at the end shows that even these counts leave some padding, so no attribute was cut
    // off to fit.
    EXPECT_EQ(text.back(), ' ');
    EXPECT_TRUE(text.starts_with("errors=\"18446744073709551615\" failures=\""));
}

}  // namespace
