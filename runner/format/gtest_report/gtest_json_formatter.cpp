/*
 * Gathers a run's events and writes them as one JSON document when the run ends. The event
 * handlers pass starts and finishes on to cases_, and nothing reaches the writer before
 * on_run_finished. The document is then built by walking totals, suites and cases, with one
 * Members object per nesting level appending to the same string. Since the text is only ever
 * appended, calls must come in the order of the finished document.
 */
#include "runner/format/gtest_report/gtest_json_formatter.hpp"

#include "platform/propagate.hpp"
#include "runner/text/gtest_escapes.hpp"

namespace runner::gtest_report {
namespace {

// A member "name": "value" at an indent, each member but the first after ",\n".
class Members {
  public:
    // Keeps a reference to the caller's string, so the caller can append to it between members.
    // Each nesting level needs its own object, since the indent and the first-member flag belong
    // to one level.
    Members(std::string& out, std::size_t indent) : out_(out), indent_(indent, ' ') {}

    void text(std::string_view name, std::string_view value) {
        raw(name, "\"" + json_string(value) + "\"");
    }
    void number(std::string_view name, std::size_t value) { raw(name, std::to_string(value)); }
    // The value goes in as it stands, so it must already be valid JSON; text() quotes and escapes
    // its value before coming here.
    void raw(std::string_view name, std::string_view value) {
        start();
        out_ += "\"" + json_string(name) + "\": " + std::string(value);
    }
    // Starts a member whose value the caller writes.
    void open(std::string_view name) {
        start();
        out_ += "\"" + std::string(name) + "\": ";
    }
    // Ends the last member's line without a comma. No member may follow, and the closing brace is
    // left to the caller.
    void close() { out_ += "\n"; }

  private:
    void start() {
        // The comma is written by the member that follows, so an optional member can be left out
        // without leaving a stray comma.
        out_ += first_ ? "" : ",\n";
        out_ += indent_;
        first_ = false;
    }

    std::string& out_;
    std::string indent_;
    bool first_ = true;
};

// Leaves out the milliseconds and appends Z, as in 2027-01-04T13:32:36Z.
std::string timestamp(const ReportCases& cases, std::int64_t unix_ms) {
    return timestamp_text(cases.local_time(unix_ms), false) + "Z";
}

// Ends right after the closing brace, because only the caller knows whether a comma must follow.
void testcase(std::string& out, const ReportCases& cases, const ReportCase& test) {
    out += "        {\n";
    Members members(out, 10);
    members.text("name", test.name);
    if (test.parameters.type_param != nullptr) {
        members.text("type_param", test.parameters.type_param);
    }
    if (test.parameters.value_param != nullptr) {
        members.text("value_param", test.parameters.value_param);
    }
    // A skipped test counts as run, so it gives RUN with SKIPPED; NOTRUN goes only with
    // SUPPRESSED. A failed test is COMPLETED, and its failures are what tell it apart.
    const bool ran = test.result != CaseResult::suppressed;
    members.text("file", test.file);
    members.number("line", test.line);
    members.text("status", ran ? "RUN" : "NOTRUN");
    members.text("result", test.result == CaseResult::completed ? "COMPLETED"
                           : test.result == CaseResult::skipped ? "SKIPPED"
                                                                : "SUPPRESSED");
    members.text("timestamp", timestamp(cases, test.started_ms));
    members.text("time", seconds_text(test.time_ms) + "s");
    members.text("classname", test.suite);
    // Properties become members of the test object itself, not a nested list as in the XML
    // document.
    for (const auto& [name, value] : test.properties) {
        members.text(name, value);
    }
    // A test without failures gets no such member, rather than an empty array.
    if (!test.failures.empty()) {
        members.open("failures");
        out += "[\n";
        for (std::size_t i = 0; i < test.failures.size(); ++i) {
            out += "            {\n              \"failure\": \"" + json_string(test.failures[i]) +
                   "\",\n              \"type\": \"\"\n            }";
            out += i + 1 < test.failures.size() ? ",\n" : "\n";
        }
        out += "          ]";
    }
    members.close();
    out += "        }";
}

}  // namespace

std::string json_document(const ReportCases& cases) {
    const ReportTotals totals = cases.totals();
    std::string out = "{\n";
    Members top(out, 2);
    top.number("tests", totals.tests);
    top.number("failures", totals.failures);
    top.number("disabled", totals.disabled);
    top.number("errors", 0);
    top.text("timestamp", timestamp(cases, totals.started_ms));
    top.text("time", seconds_text(totals.time_ms) + "s");
    top.text("name", "AllTests");
    top.open("testsuites");
    out += "[\n";
    const std::vector<ReportSuite> suites = cases.suites();
    for (std::size_t s = 0; s < suites.size(); ++s) {
        const ReportSuite& suite = suites[s];
        out += "    {\n";
        Members members(out, 6);
        members.text("name", suite.name);
        members.number("tests", suite.cases.size());
        members.number("failures", suite.failures);
        members.number("disabled", suite.disabled);
        members.number("errors", 0);
        // A suite's start stays 0 when none of its tests ran, so the run's start stands in for it.
        members.text("timestamp", timestamp(cases, suite.started_ms != 0 ? suite.started_ms
                                                                         : totals.started_ms));
        members.text("time", seconds_text(suite.time_ms) + "s");
        members.open("testsuite");
        out += "[\n";
        for (std::size_t t = 0; t < suite.cases.size(); ++t) {
            testcase(out, cases, suite.cases[t]);
            out += t + 1 < suite.cases.size() ? ",\n" : "\n";
        }
        out += "      ]";
        members.close();
        out += "    }";
        out += s + 1 < suites.size() ? ",\n" : "\n";
    }
    out += "  ]";
    top.close();
    return out + "}\n";
}

IoResult GTestJsonFormatter::on_run_started(std::size_t, std::optional<std::uint64_t>) {
    cases_.run_started();
    return {};
}

IoResult GTestJsonFormatter::on_test_started(const TestRef& test) {
    cases_.test_started(test);
    return {};
}

IoResult GTestJsonFormatter::on_test_finished(const FinishedTest& test, const ReportState&) {
    cases_.test_finished(test);
    return {};
}

IoResult GTestJsonFormatter::on_run_finished(const ReportState&) {
    // Must come before the document is built: it sets the run's total time, which is 0 until then.
    cases_.run_finished();
    RUNNER_RETURN_IF_ERROR(out_.write(json_document(cases_)));
    return out_.flush();
}

}  // namespace runner::gtest_report
