/*
 * Checks, character for character, what the terse console formatter writes: one character for a
 * passed or ignored test, a progress count when a row closes, whole lines for failures, and the
 * sections at the end. In the earlier tests a RunDriver passes start, finish and end events to a
 * formatter whose output goes to a FakeTerminal, and the screen's text is then compared with a
 * literal. Run-wide settings, such as exec_time and show_output, are changed on the driver's state
 * before the event that prints them. The last tests call the formatter directly, because they look
 * at what single events write and return.
 */
#include "runner/format/console/terse_formatter.hpp"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_console.hpp"

namespace {

using namespace std::chrono_literals;
using format_test::FakeTerminal;
using format_test::RunDriver;
using format_test::suite_names;
using format_test::test_named;
using runner::console::ConsoleOutput;
using runner::console::TerseFormatter;
namespace outcome = runner::outcome;

// With no terminal and false for colour, text lands on `screen` without colour marks;
// ColouredCharactersAndFailureWord passes the opposite. The final 0 is the width to which
// benchmark names are padded, so only the benchmark test passes another value.
TerseFormatter plain_terse(FakeTerminal& screen, bool multithreaded = false) {
    return TerseFormatter(ConsoleOutput(screen, nullptr, false), multithreaded, 0);
}

// Names that outlive the descriptors pointing at them.
std::vector<std::string> numbered_names(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        // The number in a name equals its index, so names[3] is "test_3" and the expected texts
        // can be read against the loops.
        names.push_back("test_" + std::to_string(i));
    }
    return names;
}

TEST(TerseFormatter, AllEightPass) {
    FakeTerminal screen;
    TerseFormatter terse = plain_terse(screen);
    RunDriver run(terse);
    run.start(8);
    for (const std::string_view name : suite_names()) {
        run.finish(test_named(name), outcome::Ok{}, "", 3ms);
        // Checked after each test: a character must be flushed at once and not wait for its row to
        // fill.
        EXPECT_EQ(screen.unflushed(), "");
    }
    // Gives the summary its "finished in 0.02s"; the tests that leave exec_time alone expect a
    // summary without that part.
    run.state.exec_time = 20ms;
    run.end();
    // No time suffix even with durations.
    EXPECT_EQ(screen.text(),
              "\nrunning 8 tests\n........\n"
              "test result: ok. 8 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
              "finished in 0.02s\n\n");
}

// A full row holds 87 characters and is followed by the number of finished tests. Here 200 = 87 +
// 87 + 26, so the counts are 87 and 174, and the last, partial row ends without one.
TEST(TerseFormatter, RowsOfEightySevenWithProgress) {
    const std::vector<std::string> names = numbered_names(200);
    FakeTerminal screen;
    TerseFormatter terse = plain_terse(screen, true);
    RunDriver run(terse);
    run.start(200);
    for (const std::string& name : names) {
        run.finish(test_named(name), outcome::Ok{});
    }
    run.end();
    EXPECT_EQ(screen.text(), "\nrunning 200 tests\n" + std::string(87, '.') + " 87/200\n" +
                                 std::string(87, '.') + " 174/200\n" + std::string(26, '.') +
                                 "\ntest result: ok. 200 passed; 0 failed; 0 ignored; "
                                 "0 measured; 0 filtered out\n\n");
}

TEST(TerseFormatter, FailureMidLineEndsTheRowFirst) {
    const std::vector<std::string> names = numbered_names(8);
    FakeTerminal screen;
    TerseFormatter terse = plain_terse(screen);
    RunDriver run(terse);
    run.start(8);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Three dots are already on the row, so the formatter first closes it with " 3/8", which
        // leaves out the failing test itself, and then writes the failure on a line of its own.
        // The four later dots open a new row.
        if (i == 3) {
            run.finish(test_named(names[i]), outcome::Failed{});
        } else {
            run.finish(test_named(names[i]), outcome::Ok{});
        }
    }
    run.end();
    // The first "failures:" heading is for captured output and is empty here, since no test wrote
    // any; the second lists the names.
    EXPECT_EQ(screen.text(),
              "\nrunning 8 tests\n... 3/8\ntest_3 --- FAILED\n....\n"
              "failures:\n\nfailures:\n    test_3\n"
              "\ntest result: FAILED. 7 passed; 1 failed; 0 ignored; 0 measured; "
              "0 filtered out\n\n");
}

TEST(TerseFormatter, FailureAtLineStartWritesNoExtraProgress) {
    // At the very start, and right after a full row.
    const std::vector<std::string> names = numbered_names(89);
    FakeTerminal screen;
    TerseFormatter terse = plain_terse(screen);
    RunDriver run(terse);
    run.start(89);
    run.finish(test_named(names[0]), outcome::Failed{});
    for (std::size_t i = 1; i <= 87; ++i) {
        run.finish(test_named(names[i]), outcome::Ok{});
    }
    // The " 88/89" in front of this failure comes from the full row. The row is empty again by
    // now, so a second count would be wrong. The message "m" does not show on the failure's line
    // either.
    run.finish(test_named(names[88]), outcome::FailedWithMessage{"m"});
    const std::string& text = screen.text();
    EXPECT_EQ(text, "\nrunning 89 tests\ntest_0 --- FAILED\n" + std::string(87, '.') +
                        " 88/89\ntest_88 --- FAILED\n");
}

TEST(TerseFormatter, ColumnCountRestartsAfterFailureLine) {
    // The failure's own progress line resets the row, so the next full row is 87 again.
    const std::vector<std::string> names = numbered_names(100);
    FakeTerminal screen;
    TerseFormatter terse = plain_terse(screen);
    RunDriver run(terse);
    run.start(100);
    run.finish(test_named(names[0]), outcome::Ok{});
    // A test over its time limit gets the same word, FAILED, as any other failure.
    run.finish(test_named(names[1]), outcome::TimeLimitFailed{});
    // Indexes 2 to 88 are 87 passes, just enough for a full row. The count after it is 89, because
    // it covers all finished tests: 1 pass, 1 failure and these 87.
    for (std::size_t i = 2; i < 89; ++i) {
        run.finish(test_named(names[i]), outcome::Ok{});
    }
    EXPECT_EQ(screen.text(), "\nrunning 100 tests\n. 1/100\ntest_1 --- FAILED\n" +
                                 std::string(87, '.') + " 89/100\n");
}

TEST(TerseFormatter, ColouredCharactersAndFailureWord) {
    FakeTerminal plain_out;
    FakeTerminal terminal;
    // Given both outputs, the formatter writes to the terminal alone, so `plain_out` must stay
    // empty.
    TerseFormatter terse(ConsoleOutput(plain_out, &terminal, true), false, 0);
    RunDriver run(terse);
    run.start(3);
    run.finish(test_named("a"), outcome::Ok{});
    run.finish(test_named("b"), outcome::Ignored{});
    run.finish(test_named("c"), outcome::Failed{});
    // The fake terminal spells colours out as marks: 2 for a pass, 3 for an ignored test, 1 for
    // the word FAILED. Each mark is reset straight after its text, so the progress count and the
    // test's name stay uncoloured.
    EXPECT_EQ(terminal.text(),
              "\nrunning 3 tests\n[fg=2].[reset][fg=3]i[reset] 2/3\nc --- [fg=1]FAILED[reset]\n");
    EXPECT_EQ(plain_out.text(), "");
}

TEST(TerseFormatter, SingleIgnoredTestWithMessageGetsItsLine) {
    runner::TestDescriptor with_reason = test_named("later");
    with_reason.ignore = true;
    with_reason.ignore_message = "needs a database";
    const runner::TestDescriptor without_reason = [] {
        runner::TestDescriptor d = test_named("later");
        d.ignore = true;
        return d;
    }();
    // The leading line break ends the row that holds the single "i".
    const std::string summary =
        "\ntest result: ok. 0 passed; 0 failed; 1 ignored; 0 measured; 0 filtered out\n\n";
    struct Case {
        const runner::TestDescriptor* descriptor;
        std::string expected;
    };
    // The extra line comes after the summary, and only when the descriptor carries a message;
    // being ignored is not enough.
    const Case cases[] = {
        {&with_reason,
         "\nrunning 1 test\ni" + summary + "test: later, ignore_message: needs a database\n\n"},
        {&without_reason, "\nrunning 1 test\ni" + summary},
    };
    // Each case gets its own screen and formatter, so no text or count carries over.
    for (const Case& c : cases) {
        FakeTerminal screen;
        TerseFormatter terse = plain_terse(screen);
        RunDriver run(terse);
        run.start(1);
        run.finish(*c.descriptor, outcome::Ignored{});
        run.end();
        EXPECT_EQ(screen.text(), c.expected);
    }
}

TEST(TerseFormatter, IgnoreMessageLineNeedsExactlyOnePlannedTest) {
    runner::TestDescriptor with_reason = test_named("later");
    with_reason.ignore = true;
    with_reason.ignore_message = "needs a database";
    FakeTerminal screen;
    TerseFormatter terse = plain_terse(screen);
    RunDriver run(terse);
    // Two planned tests are enough to suppress the line, though the first has a message.
    run.start(2);
    run.finish(with_reason, outcome::Ignored{});
    run.finish(test_named("now"), outcome::Ok{});
    run.end();
    EXPECT_EQ(screen.text().find("ignore_message"), std::string::npos);
}

TEST(TerseFormatter, FailuresSectionEvenWhenOnlyTimeLimitsFailed) {
    FakeTerminal screen;
    TerseFormatter terse = plain_terse(screen);
    RunDriver run(terse);
    run.start(1);
    // The test counts as failed in the summary, yet neither its name nor its output "tick"
    // appears: both headings are printed with nothing under them.
    run.finish(test_named("slowpoke"), outcome::TimeLimitFailed{}, "tick\n");
    run.end();
    EXPECT_EQ(screen.text(),
              "\nrunning 1 test\nslowpoke --- FAILED\n"
              "\nfailures:\n\nfailures:\n"
              "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; "
              "0 filtered out\n\n");
}

TEST(TerseFormatter, ShowOutputAndFailureSections) {
    FakeTerminal screen;
    TerseFormatter terse = plain_terse(screen);
    RunDriver run(terse);
    run.state.show_output = true;
    run.start(3);
    run.finish(test_named("writes"), outcome::Ok{}, "hello\n");
    run.finish(test_named("zz_broken"), outcome::Failed{}, "bad\n");
    // Finishes after zz_broken but is listed before it, because the names are sorted. It has no
    // output, so it gets no stdout block.
    run.finish(test_named("a_broken"), outcome::Failed{});
    run.end();
    const std::string& text = screen.text();
    // Compares from the successes heading on. If the heading were missing, find would give npos
    // and substr would throw, which also fails the test.
    EXPECT_EQ(text.substr(text.find("\nsuccesses:\n")),
              "\nsuccesses:\n\n---- writes stdout ----\nhello\n\n\nsuccesses:\n    writes\n"
              "\nfailures:\n\n---- zz_broken stdout ----\nbad\n\n"
              "\nfailures:\n    a_broken\n    zz_broken\n"
              "\ntest result: FAILED. 1 passed; 2 failed; 0 ignored; 0 measured; "
              "0 filtered out\n\n");
}

TEST(TerseFormatter, BenchmarksGetAPrettyLine) {
    runner::TestDescriptor bench = test_named("bench_a");
    // The empty function only makes the descriptor a benchmark; the measured figures are handed in
    // through the outcome.
    bench.bench_fn = [](runner::Bencher&) {};
    const runner::TestOutcome measured = outcome::Bench{{.median = 12, .deviation = 1}};
    const std::string line = "test bench_a   ... bench:          12.00 ns/iter (+/- 1.00)\n";
    // With one thread the name is written at the start and the result is added later. With
    // several, nothing is written until the finish, so that lines cannot mix. The finished line is
    // the same.
    for (const bool multithreaded : {false, true}) {
        FakeTerminal screen;
        // Width 9 pads the seven characters of "bench_a" with two blanks, which gives the three
        // blanks before the dots.
        TerseFormatter terse(ConsoleOutput(screen, nullptr, false), multithreaded, 9);
        // An ordinary test writes nothing when it starts, so the next check sees the benchmark's
        // text alone.
        ASSERT_TRUE(terse.on_test_started(report_fixtures::kept(test_named("plain"))));
        ASSERT_TRUE(terse.on_test_started(report_fixtures::kept(bench)));
        EXPECT_EQ(screen.text(), multithreaded ? "" : "test bench_a   ... ");
        ASSERT_TRUE(terse.on_test_finished(report_fixtures::finished(bench, measured), {}));
        EXPECT_EQ(screen.text(), line);
    }
}

TEST(TerseFormatter, SlowTestLine) {
    FakeTerminal screen;
    TerseFormatter terse = plain_terse(screen, true);
    ASSERT_TRUE(terse.on_test_slow(report_fixtures::kept(test_named("stuck"))));
    EXPECT_EQ(screen.text(), "test stuck has been running for over 60 seconds\n");
}

TEST(TerseFormatter, WriteErrorInProgressLineIsReturned) {
    FakeTerminal screen;
    TerseFormatter terse = plain_terse(screen);
    ASSERT_TRUE(terse.on_run_started(5, std::nullopt));
    ASSERT_TRUE(
        terse.on_test_finished(report_fixtures::finished(test_named("a"), outcome::Ok{}), {}));
    // The third write is the progress line that a failure mid-row needs.
    screen.fail_at_write(3);
    // The header and the first dot were the first two writes. This failure finds a dot on the row,
    // so it must write " 1/5" first, and that write fails.
    const auto failed =
        terse.on_test_finished(report_fixtures::finished(test_named("b"), outcome::Failed{}), {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().os_code, ENOSPC);
    // After the failed write the formatter stops: the failure's own line is not attempted.
    EXPECT_EQ(screen.text(), "\nrunning 5 tests\n.");
}

}  // namespace
