/*
 * Checks that buffering turns the many small writes of a report into one write per event without
 * changing the bytes. The first tests exercise BufferedWriter alone. The last one builds two sets
 * of destinations, one buffered and one not, and sends the same list of events through a report
 * formatter on each. After each event it compares the write counts and texts of standard output
 * and the log; the JUnit file is compared once at the end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_console.hpp"
#include "runner/format/formatter_factory.hpp"
#include "runner/format/terminal/mintty_description.hpp"
#include "runner/format/terminal/terminfo_writer.hpp"
#include "tests/support/fake_file.hpp"

namespace {

using namespace std::chrono_literals;
using format_test::test_named;
using report_fixtures::finished;
namespace outcome = runner::outcome;

// A destination that counts the write calls it receives, as write(2) would see them.
class CountingWriter final : public runner::Writer {
  public:
    runner::IoResult write(std::string_view bytes) override {
        ++writes;
        text += bytes;
        return {};
    }
    runner::IoResult flush() override { return {}; }

    std::size_t writes = 0;
    std::string text;
};

using report_fixtures::FakeFile;

TEST(BufferedWriter, HoldsEverythingUntilFlushThenWritesItOnce) {
    CountingWriter target;
    runner::BufferedWriter buffered(target);
    ASSERT_TRUE(buffered.write("test a ... "));
    ASSERT_TRUE(buffered.write("ok"));
    ASSERT_TRUE(buffered.write("\n"));
    EXPECT_EQ(target.writes, 0u);
    ASSERT_TRUE(buffered.flush());
    EXPECT_EQ(target.writes, 1u);
    EXPECT_EQ(target.text, "test a ... ok\n");
    // Nothing pending: no empty write.
    ASSERT_TRUE(buffered.flush());
    EXPECT_EQ(target.writes, 1u);
}

// The target's first write is the flush of "lost". The buffer drops those bytes when that fails,
// so the next flush sends "next" alone and succeeds.
TEST(BufferedWriter, FailedBytesAreReportedOnceAndNotSentAgain) {
    format_test::FakeTerminal target;
    target.fail_at_write(1);
    runner::BufferedWriter buffered(target);
    ASSERT_TRUE(buffered.write("lost"));
    const auto failed = buffered.flush();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().os_code, ENOSPC);
    ASSERT_TRUE(buffered.write("next"));
    ASSERT_TRUE(buffered.flush());
    EXPECT_EQ(target.text(), "next");
}

// A run's outputs as the program sets them up: standard output behind a buffer, colours through
// a terminfo description, the log file written directly, the JUnit file at offsets. With
// `buffered` false every piece goes straight to its destination, as it did before the buffers.
struct Destinations {
    // Both modes build the same formatter; only the writer behind standard output differs. The
    // terminal writes through that same writer, so colour sequences and plain text keep their
    // order.
    Destinations(const runner::RunOptions& options, bool multithreaded, bool use_color,
                 bool buffered)
        : stdout_buffer(standard_output),
          stdout_writer(buffered ? static_cast<runner::Writer&>(stdout_buffer) : standard_output),
          terminal(stdout_writer, runner::mintty_description()),
          junit_output{junit, junit_progress},
          report(runner::make_run_report(options,
                                         runner::ReportOutput{stdout_writer, &terminal, use_color},
                                         multithreaded, 8, &log, &junit_output)) {}

    // The JUnit file is not listed, as it is a FakeFile and not a CountingWriter; its text is
    // compared separately.
    std::vector<const CountingWriter*> all() const { return {&standard_output, &log}; }

    // Members are initialised in declaration order, so this order matters: each writer must come
    // after the one it refers to, and the report, built over them, comes last and is destroyed
    // first.
    CountingWriter standard_output;
    CountingWriter log;
    FakeFile junit;
    runner::junit::JunitFileProgress junit_progress;
    runner::BufferedWriter stdout_buffer;
    // Refers to a member of this same object, either stdout_buffer or standard_output.
    runner::Writer& stdout_writer;
    runner::terminfo::TerminfoWriter terminal;
    runner::JunitFileOutput junit_output;
    std::unique_ptr<runner::ReportFormatter> report;
};

using Event = std::function<runner::IoResult(runner::ReportFormatter&)>;

// A run with every kind of outcome, output to show, a slow test and durations past both time
// thresholds, as the run policy sends it.
std::vector<Event> run_events(runner::ReportState& state) {
    // The descriptors are static, so they outlive this call and are shared by the event lists of
    // both runs.
    static const runner::TestDescriptor passing = test_named("passing");
    static const runner::TestDescriptor failing = test_named("failing");
    static const runner::TestDescriptor ignored = [] {
        runner::TestDescriptor descriptor = test_named("ignored");
        descriptor.ignore = true;
        descriptor.ignore_message = "needs a database";
        return descriptor;
    }();
    static const runner::TestDescriptor bench = [] {
        runner::TestDescriptor descriptor = test_named("bench");
        descriptor.bench_fn = [](runner::Bencher&) {};
        return descriptor;
    }();
    const std::vector<runner::FinishedTest> tests = {
        finished(passing, outcome::Ok{}, "said hello\n", 10ms),
        finished(failing, outcome::Failed{}, "thread 'failing' panicked\n", 700ms),
        finished(failing, outcome::FailedWithMessage{"did not panic"}, "", 2s),
        finished(ignored, outcome::Ignored{}),
        finished(bench, outcome::Bench{{.median = 120, .deviation = 4, .sum = 960}}),
        finished(passing, outcome::TimeLimitFailed{}, "", 3s),
    };
    state.total = tests.size();
    state.show_output = true;
    std::vector<Event> events;
    events.push_back([&state](runner::ReportFormatter& report) {
        return report.on_run_started(state.total, 7);
    });
    for (const runner::FinishedTest& test : tests) {
        // The test is captured by value because `tests` is gone by the time the event runs.
        events.push_back(
            [test](runner::ReportFormatter& report) { return report.on_test_started(test); });
        // Only the test that broke its time limit is also announced as slow, between its start and
        // its finish. The list therefore has 15 events: two for each of the six tests, this one,
        // and the start and end of the run.
        if (std::holds_alternative<outcome::TimeLimitFailed>(test.outcome)) {
            events.push_back(
                [test](runner::ReportFormatter& report) { return report.on_test_slow(test); });
        }
        events.push_back([test, &state](runner::ReportFormatter& report) {
            const runner::IoResult written = report.on_test_finished(test, state);
            // Recorded after the formatter has seen the test, so the state passed to
            // on_test_finished does not yet count it. The write result is kept and returned
            // afterwards.
            state.record(test);
            return written;
        });
    }
    events.push_back([&state](runner::ReportFormatter& report) {
        // Set only now, so the total time is in the state just before the closing report reads it.
        state.exec_time = 4s;
        return report.on_run_finished(state);
    });
    return events;
}

// Every event that writes anything reaches each destination in exactly one write, and the bytes
// are those of the same run written piece by piece.
TEST(EventWrites, EachEventIsOneWritePerDestinationWithTheSameBytes) {
    struct Case {
        runner::OutputFormat format;
        bool multithreaded;
        bool use_color;
        bool time_display;
    };
    using enum runner::OutputFormat;
    const Case cases[] = {
        {pretty, false, false, false}, {pretty, true, false, false}, {pretty, false, true, true},
        {pretty, true, true, true},    {terse, false, true, false},  {terse, true, false, false},
        {json, false, false, true},    {json, true, false, false},   {junit, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(c.format) << ", threads "
                                        << c.multithreaded << ", colour " << c.use_color);
        runner::RunOptions options;
        options.format = c.format;
        if (c.time_display) {
            // Without this the options keep their default and the case runs without the time
            // display.
            options.time_options = runner::TimeOptions{};
        }
        Destinations buffered(options, c.multithreaded, c.use_color, true);
        Destinations piecewise(options, c.multithreaded, c.use_color, false);
        runner::ReportState buffered_state;
        runner::ReportState piecewise_state;
        // Each list is bound to its own state. With a shared one, every test would be recorded
        // twice and the formatters would see different counts for the same event.
        const std::vector<Event> events = run_events(buffered_state);
        const std::vector<Event> same_events = run_events(piecewise_state);
        std::size_t piecewise_writes = 0;
        for (std::size_t event = 0; event < events.size(); ++event) {
            // Writes and sizes are noted before the event, so that the checks below see only what
            // this event added.
            std::vector<std::size_t> writes_before;
            std::vector<std::size_t> size_before;
            for (const CountingWriter* destination : buffered.all()) {
                writes_before.push_back(destination->writes);
                size_before.push_back(destination->text.size());
            }
            // Both runs advance by the same event, which lets their texts be compared after each
            // step and a difference be traced to the event that caused it.
            ASSERT_TRUE(events[event](*buffered.report));
            ASSERT_TRUE(same_events[event](*piecewise.report));
            for (std::size_t d = 0; d < buffered.all().size(); ++d) {
                const CountingWriter& destination = *buffered.all()[d];
                // An event that adds no text must make no write call either, so an empty write
                // fails the check just as a second write does.
                const bool wrote = destination.text.size() != size_before[d];
                EXPECT_EQ(destination.writes - writes_before[d], wrote ? 1u : 0u)
                    << "event " << event << ", destination " << d;
                EXPECT_EQ(destination.text, piecewise.all()[d]->text)
                    << "event " << event << ", destination " << d;
            }
        }
        for (const CountingWriter* destination : piecewise.all()) {
            piecewise_writes += destination->writes;
        }
        EXPECT_FALSE(buffered.standard_output.text.empty());
        EXPECT_FALSE(buffered.log.text.empty());
        EXPECT_FALSE(buffered.junit.text.empty());
        EXPECT_EQ(buffered.junit.text, piecewise.junit.text);
        // The start of a terminal escape sequence must be present exactly when colour is on,
        // although the terminal is passed in both cases.
        EXPECT_EQ(buffered.standard_output.text.contains("\x1b["), c.use_color);
        // The cases are worth running only where pieces were written separately before.
        if (c.format != json) {
            EXPECT_GT(piecewise_writes, buffered.standard_output.writes + buffered.log.writes);
        }
    }
}

}  // namespace
