/*
 * Writes the XML report straight to a file descriptor when a run ends before its formatter can. It
 * takes the finished tests from the progress that GTestXmlFormatter keeps, with their case text
 * already rendered, and adds each running test it collects as a case with an error naming the
 * cause. The running tests are gathered first, because the totals at the head need their count.
 * Suites with a snapshot come next, then those known only from running tests, and a placed mark
 * keeps a test from being written twice.
 */
#include "runner/format/gtest_report/xml_file_hard_end.hpp"

#include <array>
#include <string_view>

#include "platform/fd_sink.hpp"
#include "platform/file_length.hpp"
#include "platform/monotonic_clock.hpp"
#include "runner/text/gtest_escapes.hpp"
#include "runner/format/gtest_report/report_cases.hpp"

namespace runner::gtest_report {
namespace {

// The running tests that a hard end adds; more are left out of the document.
constexpr std::size_t MOST_RUNNING = 256;

// The two views point into the descriptor's name, so they stay valid after the visit that filled
// them. The placed flag is set once the case is in the document.
struct RunningCase {
    const TestDescriptor* test = nullptr;
    std::string_view suite;
    std::string_view name;
    std::int64_t started_ns = 0;
    bool placed = false;
};

// Passes each piece to the sink as it comes instead of building the document in memory. It checks
// no nesting, so the caller must write the elements in order and close them.
class Document {
  public:
    Document(platform::FdSink& out, platform::HardEndCause cause, std::int64_t now_ns)
        : out_(out), cause_(cause), now_ns_(now_ns) {}

    void put(std::string_view text) { out_.put(text); }
    // Needs no escaping, since a number holds no special characters.
    void count(std::string_view name, std::size_t value) {
        out_.put(' ');
        out_.put(name);
        out_.put("=\"");
        out_.put_count(value);
        out_.put('"');
    }
    void attribute(std::string_view name, std::string_view value) {
        out_.put(' ');
        out_.put(name);
        out_.put("=\"");
        // Escaped text arrives in pieces that go directly to the sink, with no whole escaped
        // string in between.
        xml_attribute_to(value, [this](std::string_view piece) { out_.put(piece); });
        out_.put('"');
    }
    // Takes nanoseconds and prints seconds, cutting off below a millisecond: 1'503'900'000 becomes
    // 1503 and then "1.503".
    void milliseconds(std::string_view name, std::int64_t nanoseconds) {
        char room[32];
        attribute(name, seconds_text(nanoseconds / 1'000'000, room));
    }

    void suite_start(std::string_view name, std::size_t tests, std::size_t failures,
                     std::size_t disabled, std::size_t skipped, std::size_t errors,
                     std::string_view time, std::string_view timestamp) {
        put("  <testsuite");
        attribute("name", name);
        count("tests", tests);
        count("failures", failures);
        count("disabled", disabled);
        count("skipped", skipped);
        count("errors", errors);
        attribute("time", time);
        attribute("timestamp", timestamp);
        put(">\n");
    }

    // The case counts as run and completed, and its error element is what shows that it never
    // ended. Its time runs from its start to the moment of the hard end.
    void running_case(const RunningCase& test, const XmlFileProgress& progress) {
        put("    <testcase");
        attribute("name", test.name);
        if (progress.parameters != nullptr) {
            const LayerTestParameters parameters = progress.parameters(*test.test);
            if (parameters.type_param != nullptr) {
                attribute("type_param", parameters.type_param);
            }
            if (parameters.value_param != nullptr) {
                attribute("value_param", parameters.value_param);
            }
        }
        attribute("file", test.test->source_path);
        count("line", test.test->start_line);
        put(" status=\"run\" result=\"completed\"");
        milliseconds("time", now_ns_ - test.started_ns);
        // Falls back to the run's timestamp when the formatter stored no start for this test.
        const auto started = progress.started_at.find(test.test);
        attribute("timestamp", started != progress.started_at.end()
                                   ? std::string_view(started->second)
                                   : std::string_view(progress.run_timestamp));
        attribute("classname", test.suite);
        put(">\n      <error message=\"");
        // The cause comes in several pieces, which are escaped one by one into a single attribute
        // value.
        for (const std::string_view piece : cause_) {
            xml_attribute_to(piece, [this](std::string_view escaped) { out_.put(escaped); });
        }
        put("\"/>\n    </testcase>\n");
    }

  private:
    platform::FdSink& out_;
    platform::HardEndCause cause_;
    std::int64_t now_ns_;
};

}  // namespace

void XmlFileHardEnd::finish(const platform::RunningTests& running,
                            platform::HardEndCause cause) noexcept {
    // Before this flag is set the run's timestamp and start are not filled in, so the file is left
    // untouched.
    if (!progress_.begun) {
        return;
    }
    // Read once, so that the run and all running tests are measured to the same instant.
    const std::int64_t now_ns = platform::monotonic_now_ns();
    std::array<RunningCase, MOST_RUNNING> cases;
    std::size_t count = 0;
    running.visit([&](const platform::RunningTestTicket& ticket) {
        char name[platform::RunningTests::NAME_CAPACITY];
        platform::HardEndTest test;
        // The order of the checks matters: the first keeps the index inside the array, and the
        // ticket must be read before test.detail means anything. The name buffer ends with each
        // visit, so the stored names come from the descriptor instead.
        if (count < cases.size() && platform::read_running_test(ticket, name, test) &&
            !running.is_reported(ticket) && test.detail != nullptr) {
            const auto* descriptor = static_cast<const TestDescriptor*>(test.detail);
            const auto [suite, test_name] = suite_and_name(*descriptor);
            cases[count++] = {descriptor, suite, test_name, test.started_ns};
        }
    });
    platform::FdSink out(fd_, 0);
    Document document(out, cause, now_ns);
    document.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites");
    // Finished and running tests together: 10 finished and 2 running give 12 tests and 2 errors.
    document.count("tests", progress_.tests + count);
    document.count("failures", progress_.failures);
    document.count("disabled", progress_.disabled);
    document.count("errors", count);
    document.milliseconds("time", now_ns - progress_.run_started_ns);
    document.attribute("timestamp", progress_.run_timestamp);
    document.put(" name=\"AllTests\">\n");
    // Counts placed tests as well, so the number does not depend on how much has been written.
    const auto running_in = [&](std::string_view suite) {
        std::size_t found = 0;
        for (std::size_t i = 0; i < count; ++i) {
            found += cases[i].suite == suite ? 1 : 0;
        }
        return found;
    };
    // Writes the suite's remaining running tests and marks them, which keeps the loop for suites
    // without a snapshot from repeating them.
    const auto put_running = [&](std::string_view suite) {
        for (std::size_t i = 0; i < count; ++i) {
            if (cases[i].suite == suite && !cases[i].placed) {
                document.running_case(cases[i], progress_);
                cases[i].placed = true;
            }
        }
    };
    for (const XmlSuiteSnapshot& suite : progress_.suites) {
        // Running tests are not in the snapshot, so they are added to its count: 4 finished and 2
        // running give 6 tests with 2 errors. The suite's time covers the finished tests only.
        const std::size_t errors = running_in(suite.name);
        document.suite_start(suite.name, suite.tests + errors, suite.failures, suite.disabled,
                             suite.skipped, errors, suite.time, suite.timestamp);
        document.put(suite.cases);
        put_running(suite.name);
        document.put("  </testsuite>\n");
    }
    // The suites of which only running tests are known.
    for (std::size_t i = 0; i < count; ++i) {
        // The first unplaced test opens its suite and put_running places the others of that suite
        // with it, so two running tests of one suite share a block.
        if (cases[i].placed) {
            continue;
        }
        const std::size_t errors = running_in(cases[i].suite);
        const auto started = progress_.started_at.find(cases[i].test);
        char room[32];
        // Nothing in such a suite has finished, so its tests and errors are equal and the other
        // counts 0. Time and timestamp are those of the first running test found.
        document.suite_start(cases[i].suite, errors, 0, 0, 0, errors,
                             seconds_text((now_ns - cases[i].started_ns) / 1'000'000, room),
                             started != progress_.started_at.end()
                                 ? std::string_view(started->second)
                                 : std::string_view(progress_.run_timestamp));
        put_running(cases[i].suite);
        document.put("  </testsuite>\n");
    }
    document.put("</testsuites>\n");
    // The buffered text must be out before the length is set. Setting it to the end of the written
    // text keeps longer earlier content from following the closing tag.
    out.flush();
    platform::set_file_length(fd_, static_cast<std::uint64_t>(out.offset()));
}

}  // namespace runner::gtest_report
