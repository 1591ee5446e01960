/*
 * Gathers a run's events and writes them as one XML document when the run ends. Given a progress
 * object, the handlers also copy the state into it after each event, already rendered as text, so
 * that XmlFileHardEnd can write a document if the run is cut short. Both ways use the same
 * testcase text. In each handler cases_ takes the event first, because the progress values are
 * read back from it.
 */
#include "runner/format/gtest_report/gtest_xml_formatter.hpp"

#include <algorithm>

#include "platform/propagate.hpp"
#include "runner/text/gtest_escapes.hpp"

namespace runner::gtest_report {
namespace {

// The leading space lets calls be chained straight after an element's name. Only the value is
// escaped, so the name must already be valid XML.
std::string attribute(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + xml_attribute(value) + "\"";
}

std::string count(std::string_view name, std::size_t value) {
    return attribute(name, std::to_string(value));
}

std::string timestamp(const ReportCases& cases, std::int64_t unix_ms) {
    return timestamp_text(cases.local_time(unix_ms), true);
}

// Collects the child elements apart from the start tag, since whether there are any decides
// between a self-closed element and one with an end tag.
std::string testcase(const ReportCases& cases, const ReportCase& test) {
    std::string text = "    <testcase" + attribute("name", test.name);
    if (test.parameters.type_param != nullptr) {
        text += attribute("type_param", test.parameters.type_param);
    }
    if (test.parameters.value_param != nullptr) {
        text += attribute("value_param", test.parameters.value_param);
    }
    const bool ran = test.result != CaseResult::suppressed;
    text += attribute("file", test.file) + count("line", test.line) +
            attribute("status", ran ? "run" : "notrun") +
            attribute("result", test.result == CaseResult::completed ? "completed"
                                : test.result == CaseResult::skipped ? "skipped"
                                                                     : "suppressed") +
            attribute("time", seconds_text(test.time_ms)) +
            attribute("timestamp", timestamp(cases, test.started_ms)) +
            attribute("classname", test.suite);
    std::string inside;
    for (const std::string& failure : test.failures) {
        // The failure text is given twice: escaped in the attribute, and in the body as CDATA,
        // where its line breaks stay readable.
        inside += "      <failure" + attribute("message", failure) + " type=\"\">" +
                  cdata(failure) + "</failure>\n";
    }
    // Set only for a test whose result is skipped; ReportCases::test_finished clears it otherwise.
    if (test.skip) {
        inside += "      <skipped" + attribute("message", *test.skip) + ">" + cdata(*test.skip) +
                  "</skipped>\n";
    }
    if (!test.properties.empty()) {
        inside += "      <properties>\n";
        for (const auto& [name, value] : test.properties) {
            inside +=
                "        <property" + attribute("name", name) + attribute("value", value) + "/>\n";
        }
        inside += "      </properties>\n";
    }
    if (inside.empty()) {
        return text + " />\n";
    }
    return text + ">\n" + inside + "    </testcase>\n";
}

}  // namespace

std::string xml_document(const ReportCases& cases) {
    const ReportTotals totals = cases.totals();
    // Errors are 0 here because every gathered test has ended; the hard end's document uses that
    // count for tests still running.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" +
                       count("tests", totals.tests) + count("failures", totals.failures) +
                       count("disabled", totals.disabled) + count("errors", 0) +
                       attribute("time", seconds_text(totals.time_ms)) +
                       attribute("timestamp", timestamp(cases, totals.started_ms)) +
                       attribute("name", "AllTests") + ">\n";
    for (const ReportSuite& suite : cases.suites()) {
        const std::int64_t started = suite.started_ms != 0 ? suite.started_ms : totals.started_ms;
        text += "  <testsuite" + attribute("name", suite.name) +
                count("tests", suite.cases.size()) + count("failures", suite.failures) +
                count("disabled", suite.disabled) + count("skipped", suite.skipped) +
                count("errors", 0) + attribute("time", seconds_text(suite.time_ms)) +
                attribute("timestamp", timestamp(cases, started)) + ">\n";
        for (const ReportCase& test : suite.cases) {
            text += testcase(cases, test);
        }
        text += "  </testsuite>\n";
    }
    return text + "</testsuites>\n";
}

IoResult GTestXmlFormatter::on_run_started(std::size_t, std::optional<std::uint64_t>) {
    // The start must be recorded before the totals can give it back. The begun flag is set last,
    // since XmlFileHardEnd::finish writes nothing without it and relies on both values above it.
    cases_.run_started();
    if (progress_ != nullptr) {
        progress_->run_timestamp = timestamp(cases_, cases_.totals().started_ms);
        progress_->run_started_ns = cases_.clock().monotonic_ns();
        progress_->begun = true;
    }
    return {};
}

IoResult GTestXmlFormatter::on_test_started(const TestRef& test) {
    cases_.test_started(test);
    if (progress_ != nullptr) {
        // Formatted at once, so that a hard end only has to copy the text.
        progress_->started_at[test.entry] = timestamp(cases_, cases_.clock().now_ms());
    }
    return {};
}

IoResult GTestXmlFormatter::on_test_finished(const FinishedTest& test, const ReportState&) {
    cases_.test_finished(test);
    if (progress_ != nullptr) {
        // Works only after cases_ has the finished test, because the snapshot is rebuilt from
        // there.
        keep_suite(suite_and_name(*test.entry).first, test.sequence);
        const ReportTotals totals = cases_.totals();
        progress_->tests = totals.tests;
        progress_->failures = totals.failures;
        progress_->disabled = totals.disabled;
    }
    return {};
}

// Renders the suite's whole text anew for each of its finished tests, so the cost of a call grows
// with the suite. The caller must have checked that progress_ is not null.
void GTestXmlFormatter::keep_suite(std::string_view name, std::size_t sequence) {
    const ReportSuite suite = cases_.suite_named(name);
    XmlSuiteSnapshot snapshot{
        .name = suite.name,
        .tests = suite.cases.size(),
        .failures = suite.failures,
        .disabled = suite.disabled,
        .skipped = suite.skipped,
        .time = seconds_text(suite.time_ms),
        .timestamp = timestamp(
            cases_, suite.started_ms != 0 ? suite.started_ms : cases_.totals().started_ms),
        .first_sequence = sequence,
    };
    for (const ReportCase& test : suite.cases) {
        snapshot.cases += testcase(cases_, test);
    }
    std::vector<XmlSuiteSnapshot>& suites = progress_->suites;
    for (XmlSuiteSnapshot& kept : suites) {
        if (kept.name == snapshot.name) {
            // Tests may finish out of sequence, so the lowest number seen is kept: 7 followed by 4
            // gives 4. The new snapshot then replaces the old one in its slot.
            snapshot.first_sequence = std::min(kept.first_sequence, sequence);
            kept = std::move(snapshot);
            return;
        }
    }
    auto at = suites.begin();
    // Stops at the first kept suite that does not start earlier: with 0 and 5 kept, a suite
    // starting at 3 goes between them.
    while (at != suites.end() && at->first_sequence < sequence) {
        ++at;
    }
    suites.insert(at, std::move(snapshot));
}

IoResult GTestXmlFormatter::on_run_finished(const ReportState&) {
    // Sets the total time that the document shows, so it must come before xml_document.
    cases_.run_finished();
    RUNNER_RETURN_IF_ERROR(out_.write(xml_document(cases_)));
    return out_.flush();
}

}  // namespace runner::gtest_report
