/*
 * Pins down the exact text of PrettyFormatter, from the opening line through the test lines to the
 * final summary. Events go in either directly or through RunDriver, which also keeps the
 * ReportState that the summary is built from. The output lands in a FakeTerminal, which records
 * colour changes as readable marks such as `[fg=2]` and `[reset]` and can fail a chosen write. The
 * multithreaded flag matters throughout: without it the name part is written when a test starts,
 * with it the whole line is written when the test finishes.
 */
#include "runner/format/console/pretty_formatter.hpp"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "fake_console.hpp"

namespace {

using namespace std::chrono_literals;
using format_test::FakeTerminal;
using format_test::RunDriver;
using format_test::suite_names;
using format_test::test_named;
using runner::console::ConsoleOutput;
using runner::console::PrettyFormatter;
namespace outcome = runner::outcome;

// The closing text for eight passes and a run time of 20ms; the summary shows seconds with two
// decimals, hence 0.02s.
constexpr const char* SUMMARY_OK =
    "\ntest result: ok. 8 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
    "finished in 0.02s\n\n";

// Builds a formatter with no separate terminal, no colour, no name widening and no time display,
// so its text arrives in `screen` without marks. The screen has to outlive the formatter, which
// goes on writing to it.
PrettyFormatter plain_pretty(FakeTerminal& screen, bool multithreaded = false) {
    return PrettyFormatter(ConsoleOutput(screen, nullptr, false), multithreaded, 0, std::nullopt);
}

TEST(PrettyFormatter, AllEightPassOnOneThread) {
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen);
    RunDriver run(pretty);
    run.start(8);
    std::string expected = "\nrunning 8 tests\n";
    for (const std::string_view name : suite_names()) {
        const runner::TestDescriptor descriptor = test_named(name);
        ASSERT_TRUE(pretty.on_test_started(report_fixtures::kept(descriptor)));
        // The name part is on screen while the test runs.
        EXPECT_EQ(screen.text(), expected + "test " + std::string(name) + " ... ");
        // The name part has no line break at its end, so it needs a flush of its own to be visible
        // while the test is still running.
        EXPECT_EQ(screen.unflushed(), "");
        ASSERT_TRUE(pretty.on_test_finished(report_fixtures::finished(descriptor, outcome::Ok{}),
                                            run.state));
        // The events are sent by hand here to look at the screen between start and finish. The
        // result therefore has to be recorded by hand as well, or the summary would count no
        // passes.
        run.state.record(report_fixtures::finished(descriptor, outcome::Ok{}));
        expected += "test " + std::string(name) + " ... ok\n";
    }
    run.state.exec_time = 20ms;
    run.end();
    EXPECT_EQ(screen.text(), expected + SUMMARY_OK);
    EXPECT_EQ(screen.unflushed(), "");
}

TEST(PrettyFormatter, RunStartedLineCountsAndSeed) {
    struct Case {
        std::size_t count;
        std::optional<std::uint64_t> seed;
        const char* line;
    };
    // Only a count of one is singular; zero takes the plural. The last seed is the largest 64-bit
    // unsigned value, which would come out wrong if it passed through a signed or floating-point
    // type.
    const Case cases[] = {
        {1, std::nullopt, "\nrunning 1 test\n"},
        {0, std::nullopt, "\nrunning 0 tests\n"},
        {8, 42, "\nrunning 8 tests (shuffle seed: 42)\n"},
        {2, 18446744073709551615u, "\nrunning 2 tests (shuffle seed: 18446744073709551615)\n"},
    };
    for (const Case& c : cases) {
        FakeTerminal screen;
        PrettyFormatter pretty = plain_pretty(screen);
        ASSERT_TRUE(pretty.on_run_started(c.count, c.seed));
        EXPECT_EQ(screen.text(), c.line);
    }
}

TEST(PrettyFormatter, EmptySelectionSummary) {
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen);
    RunDriver run(pretty);
    run.start(0);
    run.state.filtered_out = 8;
    // One millisecond rounds to 0.00s, and the run time is still shown because it is set. A run
    // that selected nothing counts as ok.
    run.state.exec_time = 1ms;
    run.end();
    EXPECT_EQ(screen.text(),
              "\nrunning 0 tests\n\ntest result: ok. 0 passed; 0 failed; 0 ignored; 0 measured; "
              "8 filtered out; finished in 0.00s\n\n");
}

TEST(PrettyFormatter, SummaryWithoutRunTimeEndsAfterTheCounts) {
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen);
    // exec_time is left unset, which drops the `; finished in` part altogether instead of showing
    // a zero time. The counts are set directly, so no test lines or opening line come before the
    // summary.
    runner::ReportState state;
    state.passed = 3;
    state.ignored = 1;
    state.measured = 2;
    EXPECT_TRUE(pretty.on_run_finished(state));
    EXPECT_EQ(screen.text(),
              "\ntest result: ok. 3 passed; 0 failed; 1 ignored; 2 measured; 0 filtered out\n\n");
}

TEST(PrettyFormatter, FailureShowsCapturedOutputThenSortedNames) {
    const std::string panic_report =
        "\nthread 'deactivate_item_sets_is_active_false' (4242) panicked at "
        "crates/service/tests/repository_persistence_tests.cpp:148:5:\n"
        "assertion failed: repo.deactivate_item(\"deact-item\")\n"
        "note: set the environment variable RUNNER_BACKTRACE=1 to print a backtrace with each "
        "panic report\n";
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen);
    RunDriver run(pretty);
    run.start(2);
    run.finish(test_named("deactivate_item_sets_is_active_false"), outcome::Failed{}, panic_report);
    run.finish(test_named("deactivate_nonexistent_item_returns_false"), outcome::Ok{});
    run.state.exec_time = 20ms;
    run.end();
    // The captured text begins and ends with a line break of its own. The blank line under the
    // `stdout` heading comes from the text, while the block adds one more break after it. The
    // second `failures:` heading has a further break in front, which gives two blank lines between
    // the report and the name list.
    EXPECT_EQ(screen.text(),
              "\nrunning 2 tests\n"
              "test deactivate_item_sets_is_active_false ... FAILED\n"
              "test deactivate_nonexistent_item_returns_false ... ok\n"
              "\nfailures:\n"
              "\n---- deactivate_item_sets_is_active_false stdout ----\n" +
                  panic_report +
                  "\n"
                  "\nfailures:\n"
                  "    deactivate_item_sets_is_active_false\n"
                  "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; "
                  "0 filtered out; finished in 0.02s\n\n");
}

TEST(PrettyFormatter, FailureWithoutOutputHasNoBlock) {
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen);
    RunDriver run(pretty);
    run.start(1);
    run.finish(test_named("quiet"), outcome::Failed{});
    run.end();
    // With nothing captured, the first `failures:` heading has no block under it and the second
    // follows at once. The test is still named there, so a silent failure is not lost.
    EXPECT_EQ(screen.text(),
              "\nrunning 1 test\ntest quiet ... FAILED\n"
              "\nfailures:\n\nfailures:\n    quiet\n"
              "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; "
              "0 filtered out\n\n");
}

TEST(PrettyFormatter, TwoFailuresKeepArrivalOrderAndSortTheNames) {
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen, true);
    RunDriver run(pretty);
    run.start(3);
    // The failures arrive as zeta, then alpha, which is the reverse of alphabetical order. That
    // makes the two orders distinguishable: output blocks keep arrival order, while the name list
    // is sorted.
    run.finish(test_named("zeta"), outcome::Failed{}, "zeta panicked\nnote: backtrace\n");
    run.finish(test_named("middle"), outcome::Ok{}, "passing output\n");
    run.finish(test_named("alpha"), outcome::Failed{}, "alpha panicked\n");
    run.end();
    const std::string& text = screen.text();
    // The comparison starts at the first `failures:` heading, which leaves the test lines out. If
    // that heading were absent, find would return npos and substr would throw, so the test would
    // fail there too.
    EXPECT_EQ(text.substr(text.find("\nfailures:\n")),
              "\nfailures:\n"
              "\n---- zeta stdout ----\nzeta panicked\nnote: backtrace\n\n"
              "---- alpha stdout ----\nalpha panicked\n\n"
              "\nfailures:\n    alpha\n    zeta\n"
              "\ntest result: FAILED. 1 passed; 2 failed; 0 ignored; 0 measured; "
              "0 filtered out\n\n");
    // The first and last positions agree only if the note occurs once, so the captured text is not
    // repeated in the name list.
    EXPECT_EQ(text.find("note: backtrace"), text.rfind("note: backtrace"));
    // Output of a passing test stays hidden because show_output is off in this run's state.
    EXPECT_EQ(text.find("passing output"), std::string::npos);
}

TEST(PrettyFormatter, ShowOutputListsSuccessesBeforeFailures) {
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen);
    RunDriver run(pretty);
    // The switch belongs to the report state, not to the formatter, and is read when the run
    // finishes.
    run.state.show_output = true;
    run.start(3);
    run.finish(test_named("writes"), outcome::Ok{}, "hello\n");
    run.finish(test_named("broken"), outcome::Failed{}, "bad\n");
    run.finish(test_named("silent"), outcome::Ok{});
    run.end();
    const std::string& text = screen.text();
    // `silent` passed without output, so it has no block but is still in the name list. That list
    // is sorted: `silent` comes before `writes` although it finished later. The whole successes
    // section precedes the failures, even though `broken` finished before `silent`.
    EXPECT_EQ(text.substr(text.find("\nsuccesses:\n")),
              "\nsuccesses:\n"
              "\n---- writes stdout ----\nhello\n\n"
              "\nsuccesses:\n    silent\n    writes\n"
              "\nfailures:\n"
              "\n---- broken stdout ----\nbad\n\n"
              "\nfailures:\n    broken\n"
              "\ntest result: FAILED. 2 passed; 1 failed; 0 ignored; 0 measured; "
              "0 filtered out\n\n");
}

TEST(PrettyFormatter, ShowOutputWithNoSuccessesStillWritesTheSection) {
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen);
    runner::ReportState state;
    state.show_output = true;
    EXPECT_TRUE(pretty.on_run_finished(state));
    // Asking for output writes both `successes:` headings even when there is nothing under them.
    // The failures section works differently and is left out when no failure was recorded.
    EXPECT_EQ(screen.text(),
              "\nsuccesses:\n\nsuccesses:\n"
              "\ntest result: ok. 0 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out\n\n");
}

// The runner's message follows what the test printed, without a line break of its own.
TEST(PrettyFormatter, FailedWithMessageShowsItsNoteAfterTheOutput) {
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen);
    RunDriver run(pretty);
    runner::TestDescriptor descriptor = test_named("must_panic");
    descriptor.should_panic.mode = runner::ShouldPanic::Mode::yes;
    run.start(1);
    run.finish(descriptor,
               outcome::FailedWithMessage{"test did not panic as expected at tests/x.cpp:3:4"},
               "printed\n");
    run.end();
    // Other blocks end in a blank line because a break is added after the captured text. Here that
    // same break ends the note's line, so only one blank line separates it from the next heading.
    // The test line carries `- should panic`, but the block heading and the name list use the bare
    // name.
    EXPECT_EQ(screen.text(),
              "\nrunning 1 test\n"
              "test must_panic - should panic ... FAILED\n"
              "\nfailures:\n"
              "\n---- must_panic stdout ----\n"
              "printed\nnote: test did not panic as expected at tests/x.cpp:3:4\n"
              "\nfailures:\n    must_panic\n"
              "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; "
              "0 filtered out\n\n");
}

TEST(PrettyFormatter, TimeLimitFailuresHaveTheirOwnSection) {
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen);
    RunDriver run(pretty);
    run.start(1);
    run.finish(test_named("slowpoke"), outcome::TimeLimitFailed{}, "tick\n");
    run.end();
    // A test over its limit gets a separate heading and result word, yet the summary counts it
    // among the failed ones and the verdict is FAILED.
    EXPECT_EQ(screen.text(),
              "\nrunning 1 test\n"
              "test slowpoke ... FAILED (time limit exceeded)\n"
              "\nfailures (time limit exceeded):\n"
              "\n---- slowpoke stdout ----\ntick\n\n"
              "\nfailures (time limit exceeded):\n    slowpoke\n"
              "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; "
              "0 filtered out\n\n");
}

TEST(PrettyFormatter, InvalidUtf8IsShownWithReplacementCharacters) {
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen);
    RunDriver run(pretty);
    run.start(1);
    // The literal is split after `\xff` because a hex escape takes in every hex digit that
    // follows, and `b` is one.
    run.finish(test_named("bytes"), outcome::Failed{},
               "a\xff"
               "b\n");
    run.end();
    // The invalid byte is shown as EF BF BD, the UTF-8 form of U+FFFD, and the characters on
    // either side are kept.
    EXPECT_NE(screen.text().find("---- bytes stdout ----\na\xEF\xBF\xBD"
                                 "b\n\n"),
              std::string::npos);
    // The replacement is made for display only; the recorded result still holds the original
    // bytes.
    EXPECT_EQ(run.state.failures().front().captured_output,
              "a\xff"
              "b\n");
}

TEST(PrettyFormatter, SingleIgnoredTestHasNoIgnoreMessageLine) {
    runner::TestDescriptor with_reason = test_named("later");
    with_reason.ignore = true;
    with_reason.ignore_message = "needs a database";
    FakeTerminal screen;
    PrettyFormatter pretty(ConsoleOutput(screen, nullptr, false), false, 0, std::nullopt);
    RunDriver run(pretty);
    run.start(1);
    run.finish(with_reason, outcome::Ignored{});
    run.end();
    // The reason appears once, in the test line itself, and no section at the end repeats it. An
    // ignored test does not affect the verdict, so the run is ok with zero passes.
    EXPECT_EQ(screen.text(),
              "\nrunning 1 test\ntest later ... ignored, needs a database\n"
              "\ntest result: ok. 0 passed; 0 failed; 1 ignored; 0 measured; 0 filtered out\n\n");
}

TEST(PrettyFormatter, NamePartsAndResultWords) {
    runner::TestDescriptor should_panic = test_named("sp");
    should_panic.should_panic.mode = runner::ShouldPanic::Mode::yes_with_expected;
    should_panic.should_panic.expected = "boom";
    // This copy is made after the should-panic settings, so it differs from the original only in
    // being ignored. The table shows that this alone removes `- should panic` from the name part.
    runner::TestDescriptor ignored_should_panic = should_panic;
    ignored_should_panic.ignore = true;
    runner::TestDescriptor ignored_with_reason = test_named("later");
    ignored_with_reason.ignore = true;
    ignored_with_reason.ignore_message = "needs a database";

    struct Case {
        const runner::TestDescriptor* descriptor;
        runner::TestOutcome outcome;
        const char* line;
    };
    const runner::TestDescriptor plain = test_named("t");
    // The result word follows the outcome, but the ignore reason comes from the descriptor, as
    // `later` shows. The message of FailedWithMessage is kept out of the test line, and so is the
    // expected panic text `boom`.
    const Case cases[] = {
        {&plain, outcome::Ok{}, "test t ... [fg=2]ok[reset]\n"},
        {&plain, outcome::Failed{}, "test t ... [fg=1]FAILED[reset]\n"},
        {&plain, outcome::FailedWithMessage{"m"}, "test t ... [fg=1]FAILED[reset]\n"},
        {&plain, outcome::Ignored{}, "test t ... [fg=3]ignored[reset]\n"},
        {&plain, outcome::TimeLimitFailed{},
         "test t ... [fg=1]FAILED (time limit exceeded)[reset]\n"},
        {&should_panic, outcome::Ok{}, "test sp - should panic ... [fg=2]ok[reset]\n"},
        {&ignored_should_panic, outcome::Ignored{}, "test sp ... [fg=3]ignored[reset]\n"},
        {&ignored_with_reason, outcome::Ignored{},
         "test later ... [fg=3]ignored, needs a database[reset]\n"},
    };
    for (const Case& c : cases) {
        FakeTerminal plain_out;
        FakeTerminal terminal;
        // With a terminal present the text goes there and not to plain_out. The multithreaded flag
        // is on, so the start event must write nothing.
        PrettyFormatter pretty(ConsoleOutput(plain_out, &terminal, true), true, 0, std::nullopt);
        runner::ReportState state;
        ASSERT_TRUE(pretty.on_test_started(report_fixtures::kept(*c.descriptor)));
        EXPECT_EQ(terminal.text(), "");
        ASSERT_TRUE(
            pretty.on_test_finished(report_fixtures::finished(*c.descriptor, c.outcome), state));
        // The finish event writes name and result together, so lines of tests running at the same
        // time cannot be mixed up.
        EXPECT_EQ(terminal.text(), c.line);
        EXPECT_EQ(terminal.unflushed(), "");
    }
}

// With ignored tests included, an ignored should-panic entry runs and is named as one.
TEST(PrettyFormatter, NamePartFollowsTheRunsIgnoreFlagRatherThanTheEntrys) {
    runner::TestDescriptor entry = test_named("sp");
    entry.should_panic.mode = runner::ShouldPanic::Mode::yes;
    entry.ignore = true;
    FakeTerminal screen;
    PrettyFormatter pretty(ConsoleOutput(screen, nullptr, false), false, 0, std::nullopt);
    // The second member is the run's own ignore flag. It is false here although the entry says
    // true, and the `- should panic` suffix in the name part shows which of the two counts.
    ASSERT_TRUE(pretty.on_test_started(runner::TestRef{&entry, false}));
    EXPECT_EQ(screen.text(), "test sp - should panic ... ");
}

TEST(PrettyFormatter, ColoursOnlyWithTerminalAndUseColor) {
    struct Case {
        bool terminal;
        bool use_color;
        const char* shown;
    };
    // Colour needs both conditions, so the last two rows expect the same plain text for different
    // reasons: one has a terminal but colour turned off, the other asks for colour with no
    // terminal to show it.
    const Case cases[] = {
        {true, true,
         "test t ... [fg=2]ok[reset]\n\ntest result: [fg=2]ok[reset]. 1 passed; 0 failed; "
         "0 ignored; 0 measured; 0 filtered out\n\n"},
        {true, false,
         "test t ... ok\n\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; "
         "0 filtered out\n\n"},
        {false, true,
         "test t ... ok\n\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; "
         "0 filtered out\n\n"},
    };
    for (const Case& c : cases) {
        FakeTerminal plain_out;
        FakeTerminal terminal;
        PrettyFormatter pretty(
            ConsoleOutput(plain_out, c.terminal ? &terminal : nullptr, c.use_color), false, 0,
            std::nullopt);
        RunDriver run(pretty);
        // No start event is sent, so the text begins with the test line and has no `running 1
        // test` above it.
        run.finish(test_named("t"), outcome::Ok{});
        run.end();
        // The text has to be looked for where it was sent: the terminal if there is one, the plain
        // stream otherwise.
        EXPECT_EQ((c.terminal ? terminal : plain_out).text(), c.shown);
    }
}

TEST(PrettyFormatter, FailedSummaryWordIsRed) {
    FakeTerminal plain_out;
    FakeTerminal terminal;
    PrettyFormatter pretty(ConsoleOutput(plain_out, &terminal, true), false, 0, std::nullopt);
    runner::ReportState state;
    // Only the count is set and no failing test is recorded. The verdict is FAILED all the same,
    // while the failures section, which needs recorded tests, does not appear.
    state.failed = 1;
    EXPECT_TRUE(pretty.on_run_finished(state));
    EXPECT_EQ(terminal.text(),
              "\ntest result: [fg=1]FAILED[reset]. 0 passed; 1 failed; 0 ignored; 0 measured; "
              "0 filtered out\n\n");
}

TEST(PrettyFormatter, TimeSuffixColourFollowsThresholds) {
    runner::TimeOptions times;
    // The pair holds the warning limit and the critical limit. Only unit tests are changed here;
    // the other kinds keep their default limits.
    times.unit = {10ms, 20ms};
    struct Case {
        runner::TestKind kind;
        runner::Duration duration;
        bool use_color;
        const char* suffix;
    };
    // Integration tests warn at 500 ms and are critical at 1 s.
    const Case cases[] = {
        {runner::TestKind::integration, 4ms, true, " <0.004s>"},
        {runner::TestKind::integration, 499'999'999ns, true, " <0.500s>"},
        {runner::TestKind::integration, 500ms, true, "[fg=3] <0.500s>[reset]"},
        {runner::TestKind::integration, 999ms, true, "[fg=3] <0.999s>[reset]"},
        {runner::TestKind::integration, 1s, true, "[fg=1] <1.000s>[reset]"},
        {runner::TestKind::integration, 3s, false, " <3.000s>"},
        {runner::TestKind::unit, 10ms, true, "[fg=3] <0.010s>[reset]"},
        {runner::TestKind::unit, 20ms, true, "[fg=1] <0.020s>[reset]"},
        {runner::TestKind::other, 119s, true, "[fg=3] <119.000s>[reset]"},
    };
    for (const Case& c : cases) {
        FakeTerminal plain_out;
        FakeTerminal terminal;
        PrettyFormatter pretty(ConsoleOutput(plain_out, &terminal, c.use_color), true, 0, times);
        runner::TestDescriptor descriptor = test_named("t");
        descriptor.test_kind = c.kind;
        // The multithreaded flag lets the finish event write the whole line, so no start event is
        // needed. The mark encloses the space before the time as well as the time itself.
        ASSERT_TRUE(pretty.on_test_finished(
            report_fixtures::finished(descriptor, outcome::Ok{}, "", c.duration), {}));
        const std::string ok = c.use_color ? "[fg=2]ok[reset]" : "ok";
        EXPECT_EQ(terminal.text(), "test t ... " + ok + c.suffix + "\n")
            << c.duration.count() << "ns";
    }
}

TEST(PrettyFormatter, NoTimeSuffixWithoutDisplayOrDuration) {
    struct Case {
        std::optional<runner::TimeOptions> display;
        std::optional<runner::Duration> duration;
    };
    // The time suffix needs both a display setting and a measured duration. Each case supplies one
    // and leaves out the other, and both must give the same line.
    for (const Case& c : {Case{std::nullopt, 2s}, Case{runner::TimeOptions{}, std::nullopt}}) {
        FakeTerminal screen;
        PrettyFormatter pretty(ConsoleOutput(screen, nullptr, false), true, 0, c.display);
        ASSERT_TRUE(pretty.on_test_finished(
            report_fixtures::finished(test_named("t"), outcome::Ok{}, "", c.duration), {}));
        EXPECT_EQ(screen.text(), "test t ... ok\n");
    }
}

TEST(PrettyFormatter, SlowTestLine) {
    FakeTerminal screen;
    PrettyFormatter pretty = plain_pretty(screen, true);
    ASSERT_TRUE(pretty.on_test_slow(report_fixtures::kept(test_named("stuck"))));
    EXPECT_EQ(screen.text(), "test stuck has been running for over 60 seconds\n");
}

TEST(PrettyFormatter, BenchmarkNamesAreWidenedAndSamplesFollowTheWord) {
    FakeTerminal plain_out;
    FakeTerminal terminal;
    // The 10 is the width that benchmark names are filled up to: `bench_a` has seven characters
    // and gets three spaces, then the usual ` ... ` follows.
    PrettyFormatter pretty(ConsoleOutput(plain_out, &terminal, true), false, 10, std::nullopt);
    runner::TestDescriptor bench = test_named("bench_a");
    // Setting bench_fn is what makes this a benchmark. The start event carries no outcome yet, so
    // the widening has to be decided from the descriptor.
    bench.bench_fn = [](runner::Bencher&) {};
    ASSERT_TRUE(pretty.on_test_started(report_fixtures::kept(bench)));
    ASSERT_TRUE(pretty.on_test_finished(
        report_fixtures::finished(bench, outcome::Bench{{.median = 1234.5, .deviation = 5}}), {}));
    // Tests are never widened.
    ASSERT_TRUE(pretty.on_test_started(report_fixtures::kept(test_named("t"))));
    EXPECT_EQ(terminal.text(),
              "test bench_a    ... [fg=6]bench[reset]:       1,234.50 ns/iter (+/- 5.00)\n"
              "test t ... ");
}

TEST(PrettyFormatter, WriteErrorAtAnyPointIsReturnedAndKeepsEarlierBytes) {
    // The end of a failed run with show-output writes many pieces; fail each one in turn.
    runner::ReportState state;
    state.show_output = true;
    // One pass, one failure and one time-limit failure are recorded so that each kind of section
    // is written and its writes can fail in turn.
    state.record(report_fixtures::finished(test_named("b"), outcome::Ok{}, "out b\n"));
    state.record(report_fixtures::finished(test_named("a"), outcome::Failed{}, "out a\n"));
    state.record(report_fixtures::finished(test_named("c"), outcome::TimeLimitFailed{}));
    state.exec_time = 1s;

    // The text of an undisturbed run is the reference for each shortened one below.
    FakeTerminal complete;
    ASSERT_TRUE(plain_pretty(complete).on_run_finished(state).has_value());

    std::size_t failures_seen = 0;
    // Write number n fails on each round, counted from one. The loop has no upper bound because it
    // ends by itself: once n exceeds the number of writes, nothing fails and the run succeeds.
    for (std::size_t n = 1;; ++n) {
        FakeTerminal screen;
        screen.fail_at_write(n);
        // Each round has a new screen and a new formatter, so nothing written before an earlier
        // error carries over.
        const auto finished = plain_pretty(screen).on_run_finished(state);
        if (finished.has_value()) {
            EXPECT_EQ(screen.text(), complete.text());
            break;
        }
        ++failures_seen;
        EXPECT_EQ(finished.error().os_code, ENOSPC);
        // What reached the screen has to be a true beginning of the full text: nothing may be
        // skipped, and nothing may follow the failed write.
        EXPECT_TRUE(complete.text().starts_with(screen.text())) << "write " << n;
        EXPECT_LT(screen.text().size(), complete.text().size());
    }
    // This guards the loop itself. If the text went out in one large write, the checks above would
    // run only once and show little about errors in the middle.
    EXPECT_GT(failures_seen, 10u);
}

TEST(PrettyFormatter, WriteErrorInTestLineStopsTheLine) {
    FakeTerminal screen;
    // The name part is the first write and the result word the second. The first one stays on the
    // screen, and after the error neither the word nor the line break may follow.
    screen.fail_at_write(2);
    PrettyFormatter pretty = plain_pretty(screen, true);
    const auto finished = pretty.on_test_finished(
        report_fixtures::finished(test_named("t"), outcome::Ok{}, "", 1s), {});
    ASSERT_FALSE(finished);
    EXPECT_EQ(screen.text(), "test t ... ");
}

}  // namespace
