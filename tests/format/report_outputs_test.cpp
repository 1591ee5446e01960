/*
 * Checks how one event reaches several report outputs. The first tests give FanOut recording
 * outputs that share a journal, which shows the order of calls and what an error stops. The later
 * ones use the factory functions with the log and the format writing to one StringWriter, so the
 * order of the two shows in the text. That order differs between a run and a listing.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "fake_console.hpp"
#include "runner/format/fan_out.hpp"
#include "runner/format/formatter_factory.hpp"

namespace {

using format_test::test_named;
using report_fixtures::finished;
namespace outcome = runner::outcome;

// Names every event it sees in a shared journal; fails the event named `fail_on`.
class JournalOutput final : public runner::ReportFormatter {
  public:
    JournalOutput(std::string name, std::vector<std::string>& journal, std::string fail_on = {})
        : name_(std::move(name)), journal_(journal), fail_on_(std::move(fail_on)) {}

    runner::IoResult on_run_started(std::size_t, std::optional<std::uint64_t>) override {
        return note("run started");
    }
    runner::IoResult on_test_finished(const runner::FinishedTest& test,
                                      const runner::ReportState&) override {
        return note("finished " + std::string(test.entry->name));
    }
    runner::IoResult on_run_finished(const runner::ReportState&) override {
        return note("run finished");
    }

  private:
    runner::IoResult note(const std::string& event) {
        // The event is noted before the failure check, so a failing event still leaves its line in
        // the journal.
        journal_.push_back(name_ + ": " + event);
        // The match is against the event alone, without the output's name: `finished a` fails
        // here, while the journal shows `log: finished a`.
        if (event == fail_on_) {
            return std::unexpected(runner::IoError::from_errno(EPIPE));
        }
        return {};
    }

    std::string name_;
    // Held by reference so that outputs can share one journal. The journal has to outlive them,
    // which the tests ensure by declaring it before the FanOut that owns the outputs.
    std::vector<std::string>& journal_;
    std::string fail_on_;
};

TEST(FanOut, EveryEventGoesToEachOutputInOrder) {
    std::vector<std::string> journal;
    runner::FanOut outputs;
    // The order of adding is the order in which outputs are called.
    for (const char* name : {"log", "format", "junit"}) {
        outputs.add(std::make_unique<JournalOutput>(name, journal));
    }
    ASSERT_TRUE(outputs.on_run_started(1, std::nullopt));
    ASSERT_TRUE(outputs.on_test_finished(finished(test_named("a"), outcome::Ok{}), {}));
    ASSERT_TRUE(outputs.on_run_finished({}));
    // The journal is grouped by event, not by output: all three outputs see an event before the
    // next one is sent.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "log: run started", "format: run started", "junit: run started",
                           "log: finished a", "format: finished a", "junit: finished a",
                           "log: run finished", "format: run finished", "junit: run finished"}));
}

TEST(FanOut, FirstOutputErrorEndsTheEvent) {
    std::vector<std::string> journal;
    runner::FanOut outputs;
    outputs.add(std::make_unique<JournalOutput>("log", journal, "finished a"));
    outputs.add(std::make_unique<JournalOutput>("format", journal));
    const auto reported = outputs.on_test_finished(finished(test_named("a"), outcome::Ok{}), {});
    ASSERT_FALSE(reported);
    // The error comes back with the code the output gave, so a caller can tell what went wrong.
    EXPECT_EQ(reported.error().os_code, EPIPE);
    // `format` is missing because the event ends at the first error; outputs added after the
    // failing one do not see it.
    EXPECT_EQ(journal, std::vector<std::string>{"log: finished a"});
}

// The log file and standard output share one writer here, so the text shows their order.
TEST(ReportOutputs, RunWritesTheLogLineBeforeTheFormat) {
    runner::StringWriter shared;
    runner::RunOptions options;
    const auto outputs =
        runner::make_run_report(options, runner::ReportOutput{shared}, true, 0, &shared);
    ASSERT_TRUE(outputs->on_test_finished(finished(test_named("a"), outcome::Ok{}), {}));
    ASSERT_TRUE(outputs->on_test_finished(finished(test_named("b"), outcome::Failed{}), {}));
    // Each finished test gives a pair of lines, log first. The default options select the pretty
    // form for the second line of each pair.
    EXPECT_EQ(shared.text(), "ok a\ntest a ... ok\nfailed b\ntest b ... FAILED\n");
}

TEST(ReportOutputs, ListingWritesTheFormatLineBeforeTheLogLine) {
    runner::StringWriter shared;
    runner::RunOptions options;
    const auto outputs =
        runner::make_listing_report(options, runner::ReportOutput{shared}, &shared);
    ASSERT_TRUE(outputs->on_test_listed(report_fixtures::kept(test_named("a")), "test"));
    ASSERT_TRUE(outputs->on_test_listed(report_fixtures::kept(test_named("b")), "benchmark"));
    // In a listing the pair is reversed, with the format's `a: test` ahead of the log's `test a`.
    // The kind is passed in as text and appears in both lines.
    EXPECT_EQ(shared.text(), "a: test\ntest a\nb: benchmark\nbenchmark b\n");
}

TEST(ReportOutputs, WithoutLogFileOnlyTheFormatWrites) {
    runner::StringWriter out;
    runner::RunOptions options;
    options.format = runner::OutputFormat::terse;
    const auto outputs =
        runner::make_run_report(options, runner::ReportOutput{out}, false, 0, nullptr);
    ASSERT_TRUE(outputs->on_test_finished(finished(test_named("a"), outcome::Ok{}), {}));
    // The terse form writes a single dot for a pass, with no line break. A null log writer means
    // no `ok a` line goes anywhere.
    EXPECT_EQ(out.text(), ".");
}

}  // namespace
