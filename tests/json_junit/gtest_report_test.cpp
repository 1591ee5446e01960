/*
 * Plays hand-built test results through the GoogleTest-style XML and JSON formatters and compares
 * the text they write, mostly as whole documents. run_of_four makes the results, report hands them
 * to a formatter in the order of a real run, and a RecordingWriter keeps the output for the
 * comparison. Time comes from fake_now, which report resets and each reading moves on, so one
 * reading more or less in a formatter changes the expected times. Smaller tests check the number
 * format and the escapes on their own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "descriptors.hpp"
#include "recording_writer.hpp"
#include "runner/text/gtest_escapes.hpp"
#include "runner/format/gtest_report/gtest_json_formatter.hpp"
#include "runner/format/gtest_report/gtest_xml_formatter.hpp"
#include "runner/format/gtest_report/report_cases.hpp"

namespace {

using json_junit_test::RecordingWriter;
using runner::FinishedTest;
using runner::ReportState;
using runner::TestDescriptor;
using namespace std::chrono_literals;
namespace outcome = runner::outcome;
namespace gtest_report = runner::gtest_report;

// A clock that moves 5 ms at every reading (the run's start, each test's start, the run's end),
// from a fixed moment, in UTC.
std::int64_t fake_now = 0;
// Adds before it returns, so the first reading after a reset is 5, the next 10.
std::int64_t next_ms() {
    return fake_now += 5;
}
// Only minutes, seconds and milliseconds follow the argument; date and hour are fixed. 5 gives
// 13:00:00.005 and 61503 gives 13:01:01.503. Minutes wrap at 60 without moving the hour, which the
// few readings of a test do not reach.
platform::LocalTime utc(std::int64_t ms) {
    const std::int64_t seconds = ms / 1000;
    return {2027,
            1,
            4,
            13,
            static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60),
            static_cast<int>(ms % 1000)};
}
// Stands still, so a difference between two readings is 0.
std::int64_t zero_ns() {
    return 0;
}
const gtest_report::ReportClock CLOCK{&next_ms, &utc, &zero_ns};

// suite_length counts the characters before the dot and must fit the name: 5 for "Queue.Pops", 12
// for "Values/Param.Runs/0", whose suite is then "Values/Param" and whose test is "Runs/0".
TestDescriptor gtest_test(std::string_view name, std::size_t suite_length, std::size_t line) {
    TestDescriptor test =
        json_junit_test::with_position(json_junit_test::make_test(name), "a_test.cc", line, 1, 5);
    test.junit_class_length = suite_length;
    return test;
}

// Gives the value 42 to tests under "Values/" and empty parameters to the others, whose expected
// entries have no value_param.
runner::LayerTestParameters value_of_param(const TestDescriptor& test) {
    return test.name.starts_with("Values/") ? runner::LayerTestParameters{nullptr, "42"}
                                            : runner::LayerTestParameters{};
}

// Plays the run: every test started, then finished, in order.
template <typename Formatter>
void report(Formatter& formatter, const std::vector<FinishedTest>& tests) {
    // Without the reset the times would depend on which tests ran earlier in the same process.
    fake_now = 0;
    EXPECT_TRUE(formatter.on_run_started(tests.size(), std::nullopt));
    ReportState state;
    for (const FinishedTest& test : tests) {
        EXPECT_TRUE(formatter.on_test_started(test));
        EXPECT_TRUE(formatter.on_test_finished(test, state));
        // Recorded after on_test_finished, so the formatter is given the state of the tests before
        // this one, and on_run_finished the state of them all.
        state.record(test);
    }
    EXPECT_TRUE(formatter.on_run_finished(state));
}

// The parameterized test runs first but has sequence 3, so the expected XML, which lists the Queue
// suite first, shows that the document does not follow the order of finishing.
std::vector<FinishedTest> run_of_four() {
    const TestDescriptor passes = gtest_test("Queue.Pops", 5, 3);
    const TestDescriptor fails = gtest_test("Queue.Fails", 5, 7);
    const TestDescriptor disabled =
        json_junit_test::ignored(gtest_test("Queue.DISABLED_Grows", 5, 9), std::nullopt);
    const TestDescriptor param = gtest_test("Values/Param.Runs/0", 12, 12);
    std::vector<FinishedTest> tests;
    tests.push_back(report_fixtures::finished(param, outcome::Ignored{true, "no server"}));
    tests.back().parts = {{platform::TestPart::Kind::skip, "a_test.cc:13", "no server"}};
    tests.back().sequence = 3;
    tests.push_back(report_fixtures::finished(passes, outcome::Ok{}));
    // Set by hand, apart from the fake clock, so this test lasts 1.503 s in a run whose total is
    // 0.025 s.
    tests.back().elapsed = 1503ms;
    tests.back().properties = {{"key", "v<1>"}};
    tests.push_back(report_fixtures::finished(fails, outcome::Failed{}));
    // The newline, the CDATA end mark and the quotes each need different treatment in an XML
    // attribute, in CDATA and in JSON.
    tests.back().parts = {{platform::TestPart::Kind::failure, "a_test.cc:8", "Failed\n]]> 'x'"}};
    tests.back().sequence = 1;
    tests.push_back(report_fixtures::finished(disabled, outcome::Ignored{}));
    tests.back().sequence = 2;
    return tests;
}

TEST(GTestReport, SecondsAreMillisecondsWithoutTrailingZeros) {
    // Trailing zeros go, and the point with them when nothing follows: 20 gives "0.02", 1000 gives
    // "1". Times over a minute stay in seconds.
    const std::pair<std::int64_t, std::string_view> cases[] = {
        {0, "0"}, {13, "0.013"}, {20, "0.02"}, {1000, "1"}, {1500, "1.5"}, {61503, "61.503"}};
    for (const auto& [milliseconds, text] : cases) {
        EXPECT_EQ(gtest_report::seconds_text(milliseconds), text) << milliseconds;
    }
}

TEST(GTestReport, TextIsEscapedAsGoogleTestEscapesIt) {
    // Line breaks and tabs become character references, since an XML parser would turn them into
    // spaces in an attribute. The byte 0x01 is dropped, as XML 1.0 cannot hold it.
    EXPECT_EQ(gtest_report::xml_attribute("a<b>&'\"\n\r\t\x01z"),
              "a&lt;b&gt;&amp;&apos;&quot;&#x0A;&#x0D;&#x09;z");
    // An end mark inside the text would close the section early. So the section is closed after x,
    // the mark is written as escaped text, and a new section opens for y.
    EXPECT_EQ(gtest_report::cdata("x]]>y\x02"), "<![CDATA[x]]>]]&gt;<![CDATA[y]]>");
    // JSON can hold the control byte, so it is escaped here and not dropped. The slash is escaped
    // too.
    EXPECT_EQ(gtest_report::json_string("a/b\"\\\n\x01"), "a\\/b\\\"\\\\\\n\\u0001");
}

// The run starts at reading 5, the four tests at 10, 15, 20 and 25, and the end is read at 30,
// hence the time 0.025. A suite takes the timestamp of its first listed test, 15 for Queue, and
// the sum of its tests' times. The disabled test uses up reading 25 but is written with time 0, as
// .000. Skipped tests are counted on the suites, not on the root element.
TEST(GTestReport, XmlDocumentGroupsTheTestsBySuiteInTheRunsOrder) {
    RecordingWriter out;
    gtest_report::GTestXmlFormatter formatter(out, &value_of_param, CLOCK);
    report(formatter, run_of_four());
    EXPECT_EQ(
        out.text(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<testsuites tests=\"4\" failures=\"1\" disabled=\"1\" errors=\"0\" time=\"0.025\" "
        "timestamp=\"2027-01-04T13:00:00.005\" name=\"AllTests\">\n"
        "  <testsuite name=\"Queue\" tests=\"3\" failures=\"1\" disabled=\"1\" skipped=\"0\" "
        "errors=\"0\" time=\"1.503\" timestamp=\"2027-01-04T13:00:00.015\">\n"
        "    <testcase name=\"Pops\" file=\"a_test.cc\" line=\"3\" status=\"run\" "
        "result=\"completed\" time=\"1.503\" timestamp=\"2027-01-04T13:00:00.015\" "
        "classname=\"Queue\">\n"
        "      <properties>\n"
        "        <property name=\"key\" value=\"v&lt;1&gt;\"/>\n"
        "      </properties>\n"
        "    </testcase>\n"
        "    <testcase name=\"Fails\" file=\"a_test.cc\" line=\"7\" status=\"run\" "
        "result=\"completed\" time=\"0\" timestamp=\"2027-01-04T13:00:00.020\" "
        "classname=\"Queue\">\n"
        "      <failure message=\"a_test.cc:8&#x0A;Failed&#x0A;]]&gt; &apos;x&apos;\" type=\"\">"
        "<![CDATA[a_test.cc:8\nFailed\n]]>]]&gt;<![CDATA[ 'x']]></failure>\n"
        "    </testcase>\n"
        "    <testcase name=\"DISABLED_Grows\" file=\"a_test.cc\" line=\"9\" status=\"notrun\" "
        "result=\"suppressed\" time=\"0\" timestamp=\"2027-01-04T13:00:00.000\" "
        "classname=\"Queue\" />\n"
        "  </testsuite>\n"
        "  <testsuite name=\"Values/Param\" tests=\"1\" failures=\"0\" disabled=\"0\" "
        "skipped=\"1\" errors=\"0\" time=\"0\" timestamp=\"2027-01-04T13:00:00.010\">\n"
        "    <testcase name=\"Runs/0\" value_param=\"42\" file=\"a_test.cc\" line=\"12\" "
        "status=\"run\" result=\"skipped\" time=\"0\" timestamp=\"2027-01-04T13:00:00.010\" "
        "classname=\"Values/Param\">\n"
        "      <skipped message=\"a_test.cc:13&#x0A;no server\"><![CDATA[a_test.cc:13\n"
        "no server]]></skipped>\n"
        "    </testcase>\n"
        "  </testsuite>\n"
        "</testsuites>\n");
}

TEST(GTestReport, JsonDocumentHoldsTheSameCases) {
    RecordingWriter out;
    gtest_report::GTestJsonFormatter formatter(out, &value_of_param, CLOCK);
    std::vector<FinishedTest> tests = run_of_four();
    // Drops the parameterized test, which is first in the vector. The readings are then 5 for the
    // start, 10, 15 and 20 for the tests and 25 for the end, hence "0.02s".
    tests.erase(tests.begin());
    report(formatter, tests);
    // Timestamps here have whole seconds, so the fake clock's milliseconds show only in the
    // durations. A property becomes a plain member of its test's object, and the end mark of CDATA
    // passes unchanged.
    EXPECT_EQ(out.text(),
              "{\n"
              "  \"tests\": 3,\n"
              "  \"failures\": 1,\n"
              "  \"disabled\": 1,\n"
              "  \"errors\": 0,\n"
              "  \"timestamp\": \"2027-01-04T13:00:00Z\",\n"
              "  \"time\": \"0.02s\",\n"
              "  \"name\": \"AllTests\",\n"
              "  \"testsuites\": [\n"
              "    {\n"
              "      \"name\": \"Queue\",\n"
              "      \"tests\": 3,\n"
              "      \"failures\": 1,\n"
              "      \"disabled\": 1,\n"
              "      \"errors\": 0,\n"
              "      \"timestamp\": \"2027-01-04T13:00:00Z\",\n"
              "      \"time\": \"1.503s\",\n"
              "      \"testsuite\": [\n"
              "        {\n"
              "          \"name\": \"Pops\",\n"
              "          \"file\": \"a_test.cc\",\n"
              "          \"line\": 3,\n"
              "          \"status\": \"RUN\",\n"
              "          \"result\": \"COMPLETED\",\n"
              "          \"timestamp\": \"2027-01-04T13:00:00Z\",\n"
              "          \"time\": \"1.503s\",\n"
              "          \"classname\": \"Queue\",\n"
              "          \"key\": \"v<1>\"\n"
              "        },\n"
              "        {\n"
              "          \"name\": \"Fails\",\n"
              "          \"file\": \"a_test.cc\",\n"
              "          \"line\": 7,\n"
              "          \"status\": \"RUN\",\n"
              "          \"result\": \"COMPLETED\",\n"
              "          \"timestamp\": \"2027-01-04T13:00:00Z\",\n"
              "          \"time\": \"0s\",\n"
              "          \"classname\": \"Queue\",\n"
              "          \"failures\": [\n"
              "            {\n"
              "              \"failure\": \"a_test.cc:8\\nFailed\\n]]> 'x'\",\n"
              "              \"type\": \"\"\n"
              "            }\n"
              "          ]\n"
              "        },\n"
              "        {\n"
              "          \"name\": \"DISABLED_Grows\",\n"
              "          \"file\": \"a_test.cc\",\n"
              "          \"line\": 9,\n"
              "          \"status\": \"NOTRUN\",\n"
              "          \"result\": \"SUPPRESSED\",\n"
              "          \"timestamp\": \"2027-01-04T13:00:00Z\",\n"
              "          \"time\": \"0s\",\n"
              "          \"classname\": \"Queue\"\n"
              "        }\n"
              "      ]\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

// The message comes from the outcome, with no recorded part to give a file and line, so "unknown
// file" takes their place. The null function shows that a formatter also works without a source of
// parameters.
TEST(GTestReport, AFailureThatNoAssertionRecordedHasNoPlace) {
    RecordingWriter out;
    gtest_report::GTestXmlFormatter formatter(out, nullptr, CLOCK);
    const TestDescriptor test = gtest_test("Queue.Throws", 5, 3);
    report(formatter, {report_fixtures::finished(test, outcome::FailedWithMessage{"boom"})});
    // Looks for the failure element alone and prints the whole document if it is absent.
    EXPECT_NE(out.text().find("<failure message=\"unknown file&#x0A;boom\" type=\"\">"
                              "<![CDATA[unknown file\nboom]]></failure>"),
              std::string::npos)
        << out.text();
}

}  // namespace
