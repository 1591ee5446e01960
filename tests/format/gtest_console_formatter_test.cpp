/*
 * Drives a GTestConsoleFormatter by hand through the events of a run and compares what reaches a
 * fake terminal with the console text expected of it. ConsoleRun holds the terminal, the formatter
 * and the report state, and passes on the events in the order a run has them: start, plan, each
 * test's start and finish, then the end. The tests build descriptors and outcomes, feed them in,
 * and read the terminal back. The state gathers the finished tests and goes to the formatter again
 * at the end, for the totals and the list of failures.
 */
#include "runner/format/gtest_console/gtest_console_formatter.hpp"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fake_console.hpp"

namespace {

using namespace std::chrono_literals;
using format_test::FakeTerminal;
using runner::FinishedTest;
using runner::LayerTestParameters;
using runner::OptionsOverlay;
using runner::TestDescriptor;
using runner::TestRef;
using runner::gtest_console::GTestConsoleFormatter;
namespace outcome = runner::outcome;

// A layer's test: its suite is the name's part before the dot.
TestDescriptor layer_test(std::string_view name) {
    TestDescriptor test;
    test.name = name;
    // For "A.One" the dot is at index 1, so the suite is "A"; for "On/Values.Even/7" the length is
    // 9, which gives "On/Values". The name needs a dot, since find returns npos without one.
    test.junit_class_length = name.find('.');
    return test;
}

// The default of 3 ms is where the "(3 ms)" in the expected texts comes from, so changing it
// changes those texts too.
FinishedTest ended(const TestDescriptor& test, runner::TestOutcome result, std::string output = {},
                   runner::Duration elapsed = 3ms) {
    FinishedTest finished{TestRef::as_declared(test), 0, std::move(result), std::nullopt,
                          std::move(output)};
    finished.elapsed = elapsed;
    return finished;
}

// Type parameters of the tests named `Typed/...`, value parameters of those named `*/7`.
LayerTestParameters params_by_name(const TestDescriptor& test) {
    // The two checks are independent: "Typed/0.Fits" gets a type, "On/Values.Even/7" a value,
    // "Values.Late" neither, and a name like "Typed/0.Fits/7" would get both.
    LayerTestParameters params;
    if (test.name.starts_with("Typed/")) {
        params.type_param = "int";
    }
    if (test.name.ends_with("/7")) {
        params.value_param = "7";
    }
    return params;
}

class ConsoleRun {
  public:
    explicit ConsoleRun(bool multithreaded, OptionsOverlay::GTestConsole settings = {})
        : console(screen, false, multithreaded, std::move(settings)) {}

    // The formatter hears the number of tests first and their order second. An ASSERT in these
    // void helpers returns from the helper alone; the calling test records the failure and goes
    // on.
    void plan(const std::vector<const TestDescriptor*>& tests) {
        std::vector<TestRef> order;
        for (const TestDescriptor* test : tests) {
            order.push_back(TestRef::as_declared(*test));
        }
        ASSERT_TRUE(console.on_run_started(order.size(), std::nullopt));
        ASSERT_TRUE(console.on_run_planned(order));
    }
    void start(const TestDescriptor& test) {
        ASSERT_TRUE(console.on_test_started(TestRef::as_declared(test)));
    }
    void finish(const FinishedTest& test) {
        // The formatter is told before the test is recorded, so the state it sees here holds just
        // the tests that ended earlier.
        ASSERT_TRUE(console.on_test_finished(test, state));
        state.record(test);
    }
    void end() {
        // A fixed time instead of a measured one, so that the closing line can be compared as "(12
        // ms total)".
        state.exec_time = 12ms;
        ASSERT_TRUE(console.on_run_finished(state));
    }

    // Declared before the formatter, which is constructed with it: members are built in this order
    // and destroyed in reverse, so the terminal outlives the formatter.
    FakeTerminal screen;
    GTestConsoleFormatter console;
    runner::ReportState state;
};

// Suite A runs in two blocks with B between them. Each block has a heading and a footer that count
// its own single test, while the first and last lines count distinct suites: 2, not 3.
TEST(GTestConsoleFormatter, AShuffledSuiteSplitIntoTwoBlocksCountsOnce) {
    const TestDescriptor a1 = layer_test("A.One");
    const TestDescriptor b1 = layer_test("B.One");
    const TestDescriptor a2 = layer_test("A.Two");
    ConsoleRun run(false);
    run.plan({&a1, &b1, &a2});
    // The heading must be flushed already, before a test has started.
    EXPECT_EQ(run.screen.unflushed(), "");
    for (const TestDescriptor* test : {&a1, &b1, &a2}) {
        run.start(*test);
        // The RUN line shows while the test runs.
        EXPECT_EQ(run.screen.unflushed(), "");
        run.finish(ended(*test, outcome::Ok{}));
    }
    run.end();
    EXPECT_EQ(run.screen.text(),
              "[==========] Running 3 tests from 2 test suites.\n"
              "[----------] Global test environment set-up.\n"
              "[----------] 1 test from A\n"
              "[ RUN      ] A.One\n[       OK ] A.One (3 ms)\n"
              "[----------] 1 test from A (3 ms total)\n\n"
              "[----------] 1 test from B\n"
              "[ RUN      ] B.One\n[       OK ] B.One (3 ms)\n"
              "[----------] 1 test from B (3 ms total)\n\n"
              "[----------] 1 test from A\n"
              "[ RUN      ] A.Two\n[       OK ] A.Two (3 ms)\n"
              "[----------] 1 test from A (3 ms total)\n\n"
              "[----------] Global test environment tear-down\n"
              "[==========] 3 tests from 2 test suites ran. (12 ms total)\n"
              "[  PASSED  ] 3 tests.\n");
}

TEST(GTestConsoleFormatter, AParallelRunWritesEachBlockWholeInTheOrderTheTestsEnd) {
    const TestDescriptor slow = layer_test("A.Slow");
    const TestDescriptor quick = layer_test("A.Quick");
    ConsoleRun run(true);
    run.plan({&slow, &quick});
    run.start(slow);
    run.start(quick);
    // Taken after both starts, so the text beyond this point is just what finishing the quick test
    // writes. Its RUN line is part of that: with several threads it waits for the end of the test,
    // and lines of two tests cannot mix.
    const std::string before = run.screen.text();
    run.finish(ended(quick, outcome::Failed{}, "quick.cc:1: Failure\nboom\n"));
    EXPECT_EQ(run.screen.text().substr(before.size()),
              "[ RUN      ] A.Quick\nquick.cc:1: Failure\nboom\n[  FAILED  ] A.Quick (3 ms)\n");
    EXPECT_EQ(run.screen.unflushed(), "");
    // The slow test started first but ends second, so its block comes second. 1500 ms stays in
    // milliseconds and is not turned into seconds.
    run.finish(ended(slow, outcome::Ok{}, "slow output\n", 1500ms));
    run.end();
    // Unlike the single-threaded run, this one prints no "1 test from A" headings or footers
    // between the blocks.
    EXPECT_EQ(run.screen.text(),
              "[==========] Running 2 tests from 1 test suite.\n"
              "[----------] Global test environment set-up.\n"
              "[ RUN      ] A.Quick\nquick.cc:1: Failure\nboom\n[  FAILED  ] A.Quick (3 ms)\n"
              "[ RUN      ] A.Slow\nslow output\n[       OK ] A.Slow (1500 ms)\n"
              "[----------] Global test environment tear-down\n"
              "[==========] 2 tests from 1 test suite ran. (12 ms total)\n"
              "[  PASSED  ] 1 test.\n"
              "[  FAILED  ] 1 test, listed below:\n[  FAILED  ] A.Quick\n\n 1 FAILED TEST\n");
}

TEST(GTestConsoleFormatter, FailuresOfTheRunnerAndParametersShowInTheResultLines) {
    const TestDescriptor typed = layer_test("Typed/0.Fits");
    const TestDescriptor valued = layer_test("On/Values.Even/7");
    const TestDescriptor late = layer_test("Values.Late");
    ConsoleRun run(false, {.params = &params_by_name});
    run.plan({&typed, &valued, &late});
    run.start(typed);
    run.finish(ended(typed, outcome::Failed{}));
    run.start(valued);
    run.finish(ended(valued, outcome::TimeLimitFailed{}));
    run.start(late);
    // The outcome's own message is expected between the RUN and FAILED lines, where a test's
    // output would stand.
    run.finish(ended(late, outcome::FailedWithMessage{"not run: no thread was left"}));
    run.end();
    const std::string& text = run.screen.text();
    // The type shows in the suite's heading and in the result line, but not in the suite's footer.
    EXPECT_NE(text.find("[----------] 1 test from Typed/0, where TypeParam = int\n"
                        "[ RUN      ] Typed/0.Fits\n"
                        "[  FAILED  ] Typed/0.Fits, where TypeParam = int (3 ms)\n"
                        "[----------] 1 test from Typed/0 (3 ms total)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[  FAILED  ] On/Values.Even/7, where GetParam() = 7 (3 ms)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[ RUN      ] Values.Late\nnot run: no thread was left\n"
                        "[  FAILED  ] Values.Late (3 ms)\n"),
              std::string::npos)
        << text;
    // The closing list repeats the parameters but leaves out the times, and keeps the order in
    // which the tests ended.
    EXPECT_NE(text.find("[  FAILED  ] 3 tests, listed below:\n"
                        "[  FAILED  ] Typed/0.Fits, where TypeParam = int\n"
                        "[  FAILED  ] On/Values.Even/7, where GetParam() = 7\n"
                        "[  FAILED  ] Values.Late\n\n 3 FAILED TESTS\n"),
              std::string::npos)
        << text;
}

}  // namespace
