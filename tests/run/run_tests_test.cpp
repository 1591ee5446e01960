/*
 * Runs small tables of tests through run_tests and checks the verdict, the sequence of formatter
 * events and the final counts, both serially and with several threads. A case adjusts the
 * fixture's options, setup and formatter, builds descriptors with the helpers and hands them to
 * the fixture's run. The test functions cannot capture anything, so they meet the cases through
 * signals and atomics at namespace scope, which have to be put back to a known state before they
 * are used again. The formatter's on_event hook lets a case steer a run from inside a report: it
 * can release a waiting test, delay the coordinator or return an output error.
 */
#include "runner/run/run_tests.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <iostream>
#include <span>
#include <thread>
#include <utility>

#include "coordinator_wake_probe.hpp"
#include "recording_formatter.hpp"
#include "runner/bencher.hpp"
#include "runner/format/writer.hpp"
#include "runner/run/shuffle.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/thread.hpp"
#include "signal.hpp"

namespace runner {
namespace {

using test_support::Event;
using test_support::RecordingFormatter;
using test_support::Signal;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// State shared with the test functions, which are plain function pointers.
Signal release_waiting;
Signal release_blocked;
// Released by signals_second_ran, or by the second call of counts_its_end. Both test functions and
// formatter hooks wait on it to prove that another test has run meanwhile.
Signal second_ran;
// Cases that read this first store a value that would fail their check, so a records_thread that
// never ran cannot pass for one that ran on the right thread.
std::atomic<std::thread::id> ran_on;

TestResult passes() {
    return {};
}
// Fails by panic, while returns_failure fails through its return value. Both reach the formatter
// as "finished <name> failed".
TestResult fails() {
    platform::panic("failure");
}
TestResult returns_failure() {
    return runner::TestResult::failure("returned text");
}
// A wait that times out becomes a panic, so a release that never comes shows up as a failed
// outcome in the event list and not as a slow pass.
TestResult waits_for_release() {
    if (!release_waiting.wait()) {
        platform::panic("never released");
    }
    return {};
}
// The result of the wait is ignored: this test only occupies a thread until it is released, and it
// passes even if the wait gives up after ten seconds.
TestResult blocks() {
    release_blocked.wait();
    return {};
}
TestResult signals_second_ran() {
    second_ran.release();
    return {};
}
TestResult records_thread() {
    ran_on = std::this_thread::get_id();
    return {};
}
std::atomic<int> ends_counted{0};
TestResult counts_its_end() {
    // fetch_add returns the value before the addition, so the calls see 0, 1, 2 and so on, and
    // only the second one releases the signal. The counter has to be zeroed before a run for this
    // to hold.
    if (ends_counted.fetch_add(1) == 1) {
        second_ran.release();
    }
    return {};
}
TestResult waits_for_second() {
    if (!second_ran.wait()) {
        platform::panic("the second never ran");
    }
    return {};
}
TestResult sleeps_5ms() {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return {};
}
TestResult prints_everywhere() {
    std::cout << "out ";
    std::cerr << "err ";
    auto helper = platform::spawn_thread("helper", platform::min_stack_size(),
                                         [] { std::cout << "helper "; });
    // Spawning can fail, so the handle is tested first. The join fixes the order of the output:
    // "helper " is written before "log", which lets the capture case compare one exact string.
    if (helper) {
        helper->join();
    }
    std::clog << "log";
    return {};
}

std::atomic<int> bench_calls{0};
// The number of calls tells the two ways of running a benchmark apart: exactly 1 when it runs as a
// test, more than 50 when it is measured.
void counts_calls(Bencher& bencher) {
    bencher.iter([] { return ++bench_calls; });
}

// Sets bench_fn and leaves test_fn and the test kind at their defaults; the run tells a benchmark
// from a test by the descriptor alone.
TestDescriptor bench(std::string_view name, bool ignore = false) {
    TestDescriptor descriptor;
    descriptor.name = name;
    descriptor.bench_fn = &counts_calls;
    descriptor.ignore = ignore;
    return descriptor;
}

// Pass names whose characters live as long as the program, as string literals do, because a run
// may leave a test behind that is still going. The unit kind matters to the time limit case, which
// sets the limits for unit tests.
TestDescriptor test(std::string_view name, TestFn fn, bool ignore = false) {
    TestDescriptor descriptor;
    descriptor.name = name;
    descriptor.test_fn = fn;
    descriptor.ignore = ignore;
    descriptor.test_kind = TestKind::unit;
    return descriptor;
}

// GoogleTest builds a new fixture for each case, so options, setup and formatter start from their
// defaults. The signals are shared by the whole process and do not.
class RunTests : public ::testing::Test {
  protected:
    // TearDown leaves two of the signals released. Without the resets, the next case's waits would
    // return at once and its ordering checks would prove nothing.
    void SetUp() override {
        release_waiting.reset();
        release_blocked.reset();
        second_ran.reset();
    }
    void TearDown() override {
        // Lets abandoned tests end.
        release_waiting.release();
        release_blocked.release();
    }

    // The entries stay for the whole program, as a table's do, and are never destroyed:
    // abandoned tests may still read them after their run, until the process ends.
    std::expected<Verdict, IoError> run(const std::vector<TestDescriptor>& tests) {
        // A deque keeps its elements in place when it grows at the end, so the pointers in table_
        // and those held by abandoned tests stay valid. A vector would move the entries when it
        // reallocates.
        static auto* const entries = new std::deque<TestDescriptor>();
        // A case may call run several times. This drops only the pointers of the previous table;
        // the entries they point to stay in the deque.
        table_.clear();
        for (const TestDescriptor& descriptor : tests) {
            table_.push_back(&entries->emplace_back(descriptor));
        }
        return run_tests(table_, options, setup, formatter);
    }

    // Returns the whole event text, outcome included, such as "finished a ok", in the order of the
    // reports. Parallel cases use it where the position of the "started" events is not what they
    // check.
    std::vector<std::string> finished_names() const {
        std::vector<std::string> names;
        for (const Event& event : formatter.events) {
            if (event.text.starts_with("finished ")) {
                names.push_back(event.text);
            }
        }
        return names;
    }

    RunOptions options;
    RunSetup setup;
    RecordingFormatter formatter;

  private:
    std::vector<const TestDescriptor*> table_;
};

TEST_F(RunTests, SerialRunStartsEachTestDirectlyBeforeItsOutcome) {
    const auto verdict = run({test("a", &passes), test("b", &fails), test("c", &returns_failure)});
    // An ASSERT and not an EXPECT, because dereferencing an std::expected that holds an error is
    // undefined; the case has to stop here.
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, Verdict::failed);
    EXPECT_THAT(formatter.texts(),
                ElementsAre("run started 3", "started a", "finished a ok", "started b",
                            "finished b failed", "started c", "finished c failed", "run finished"));
    EXPECT_EQ(formatter.final_state.passed, 1U);
    EXPECT_EQ(formatter.final_state.failed, 2U);
    EXPECT_EQ(formatter.final_state.total, 3U);
    EXPECT_TRUE(formatter.final_state.exec_time.has_value());
}

TEST_F(RunTests, OutcomeIsReportedBeforeItIsCounted) {
    TestDescriptor must_panic = test("b", &passes);
    // The test returns normally although a panic is demanded, so it fails without having printed
    // or panicked, which leaves the runner's own message as the only explanation.
    must_panic.should_panic = ShouldPanic{ShouldPanic::Mode::yes, {}};
    ASSERT_TRUE(run({test("a", &passes), must_panic, test("c", &passes)}));
    const auto& events = formatter.events;
    // The eight events are "run started", a started and finished pair for each of three tests, and
    // "run finished", so the outcomes sit at 2, 4 and 6. At 4, a is counted but b is not: passed
    // 1, failed 0. The failure of b first shows at 6.
    ASSERT_EQ(events.size(), 8U);
    EXPECT_EQ(events[2].passed_before, 0U);
    EXPECT_EQ(events[4].passed_before, 1U);
    EXPECT_EQ(events[4].failed_before, 0U);
    EXPECT_EQ(events[6].failed_before, 1U);
    // The runner's message travels in the outcome; the output stays as captured.
    EXPECT_EQ(events[4].captured_output, "");
    EXPECT_EQ(events[4].text, "finished b failed: test did not panic as expected");
    ASSERT_EQ(formatter.final_state.failures().size(), 1U);
    EXPECT_EQ(formatter.final_state.failures().front().captured_output, "");
}

TEST_F(RunTests, CountsFilteredOutAndPassesWithNothingFailed) {
    options.filters = {"keep"};
    // The test that is filtered out would fail if it ran, so the passed verdict also shows that it
    // did not. The total counts the two selected tests, without the dropped one.
    const auto verdict =
        run({test("keep_1", &passes), test("drop", &fails), test("keep_2", &passes)});
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, Verdict::passed);
    EXPECT_EQ(formatter.final_state.total, 2U);
    EXPECT_EQ(formatter.final_state.filtered_out, 1U);
}

TEST_F(RunTests, SerialFailFastStartsNoFurtherTest) {
    options.fail_fast = true;
    const auto verdict = run({test("a", &passes), test("b", &fails), test("c", &passes)});
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, Verdict::failed);
    // The opening event still announces all three selected tests, and the run still closes with
    // "run finished"; c gets no event at all.
    EXPECT_THAT(formatter.texts(), ElementsAre("run started 3", "started a", "finished a ok",
                                               "started b", "finished b failed", "run finished"));
}

TEST_F(RunTests, ParallelOutcomesAreReportedInArrivalOrder) {
    setup.thread_count = 2;
    formatter.on_event = [](const Event& event) -> IoResult {
        // The first test can end only after the second one's outcome is reported. A coordinator
        // that reported in table order would leave it waiting until it gave up and panicked, and
        // the expected "ok" would be missing.
        if (event.text == "finished quick ok") {
            release_waiting.release();
        }
        return {};
    };
    ASSERT_TRUE(run({test("waits", &waits_for_release), test("quick", &passes)}));
    EXPECT_THAT(formatter.texts(),
                ElementsAre("run started 2", "started waits", "started quick", "finished quick ok",
                            "finished waits ok", "run finished"));
}

// While the coordinator is still reporting one test, the thread that launched it has started
// the next: the report waits for that test to have run, and would wait in vain otherwise.
TEST_F(RunTests, ParallelLaunchesGoOnWhileATestIsBeingReported) {
    setup.thread_count = 2;
    bool second_ran_during_report = false;
    formatter.on_event = [&](const Event& event) -> IoResult {
        if (event.text == "finished first ok") {
            // The blocked test holds one of the two slots, so "second" can run only in the slot
            // that "first" has left, and it has to do so before this hook returns.
            second_ran_during_report = second_ran.wait();
        }
        // Holding the blocked test until now makes it the last to finish, which fixes the order
        // checked below.
        if (event.text == "finished second ok") {
            release_blocked.release();
        }
        return {};
    };
    ASSERT_TRUE(run(
        {test("first", &passes), test("blocked", &blocks), test("second", &signals_second_ran)}));
    EXPECT_TRUE(second_ran_during_report);
    EXPECT_THAT(finished_names(),
                ElementsAre("finished first ok", "finished second ok", "finished blocked ok"));
}

TEST_F(RunTests, ParallelKeepsAtMostThreadCountTestsPending) {
    setup.thread_count = 2;
    std::size_t pending = 0;
    std::size_t most = 0;
    formatter.on_event = [&](const Event& event) -> IoResult {
        if (event.text.starts_with("started ")) {
            // The hook runs on the coordinating thread, so plain counters are enough. The maximum
            // is taken after the increment, so it includes the test just started.
            most = std::max(most, ++pending);
        } else if (event.text.starts_with("finished ")) {
            --pending;
        }
        return {};
    };
    std::vector<TestDescriptor> tests;
    const char* names[] = {"t0", "t1", "t2", "t3", "t4", "t5", "t6"};
    // The first two run side by side: the first ends only once the second has run.
    tests.push_back(test(names[0], &waits_for_second));
    tests.push_back(test(names[1], &signals_second_ran));
    for (const char* name : std::span(names).subspan(2)) {
        // Comparing with a std::string compares the text, not the pointers. t3 is ignored, yet it
        // still gets its started and finished events, hence seven outcomes below.
        tests.push_back(test(name, &sleeps_5ms, name == std::string("t3")));
    }
    const auto verdict = run(tests);
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, Verdict::passed);
    // Equality checks both bounds: more than 2 would break the limit, and fewer would mean that
    // the first two tests never overlapped.
    EXPECT_EQ(most, 2U);
    EXPECT_EQ(finished_names().size(), 7U);
    EXPECT_EQ(formatter.final_state.ignored, 1U);
}

// A coordinator slower than its tests: the launchers run ahead until every slot holds a record
// it has not reported, then wait for it. The slots it has reported are freed together when it
// next waits for events, and that must wake the launchers, or the run would never end.
TEST_F(RunTests, ParallelLaunchersWaitingForTheCoordinatorGoOnOnceItCatchesUp) {
    setup.thread_count = 2;
    // The first report waits until another test has ended, so that a launcher has run ahead;
    // the later ones are slowed, so that the launchers run ahead often.
    ends_counted.store(0);
    bool first = true;
    formatter.on_event = [&first](const Event& event) -> IoResult {
        if (event.text.starts_with("finished ")) {
            // std::exchange yields the old value while storing false, so only the first outcome
            // takes the waiting branch and the other 39 take the short sleep.
            if (std::exchange(first, false)) {
                EXPECT_TRUE(second_ran.wait());
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return {};
    };
    // Names that outlive the run, as a table's do.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (int i = 0; i < 40; ++i) {
            made.push_back("t" + std::to_string(i));
        }
        return made;
    }();
    std::vector<TestDescriptor> tests;
    for (const std::string& name : names) {
        tests.push_back(test(name, &counts_its_end));
    }
    const auto verdict = run(tests);
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, Verdict::passed);
    EXPECT_EQ(finished_names().size(), names.size());
    EXPECT_EQ(formatter.final_state.passed, names.size());
}

// Ends that the test functions have handed back, and that the coordinator has reported (read and
// written on its thread only).
std::atomic<std::size_t> ends_handed_back{0};
std::size_t ends_reported = 0;

// Ends only once the coordinator waits, so that its end finds the coordinator asleep.
TestResult ends_while_the_coordinator_waits() {
    ::test_support::wait_for_a_coordinator_wait(::test_support::coordinator_waits_begun());
    // Counted just before returning, so from here until the report the handed-back count is ahead
    // of the reported one, which is the state that the probe's predicate looks for.
    ends_handed_back.fetch_add(1);
    return {};
}

// Each test's end reaches the coordinator at once. Were a wake lost, the coordinator, waiting
// by then, would see the end only when its wait times out, with the end waiting: the probe
// counts those waits, however slowly a loaded machine runs the tests.
TEST_F(RunTests, ParallelRunsReportTheirEndsWithoutWaitingForATimeout) {
    setup.thread_count = 4;
    formatter.on_event = [](const Event& event) -> IoResult {
        if (event.text.starts_with("finished ")) {
            ++ends_reported;
        }
        return {};
    };
    const std::vector<TestDescriptor> tests = {
        test("a", &ends_while_the_coordinator_waits), test("b", &ends_while_the_coordinator_waits),
        test("c", &ends_while_the_coordinator_waits), test("d", &ends_while_the_coordinator_waits)};
    constexpr int RUNS = 10;
    ends_handed_back.store(0);
    ends_reported = 0;
    // The probe's counters run on through the whole process, so the checks below compare
    // differences and not absolute values.
    const std::uint64_t lost_before = ::test_support::lost_wakes();
    const std::uint64_t woken_before = ::test_support::woken_waits();
    ::test_support::watch_for_lost_wakes([] { return ends_handed_back.load() > ends_reported; });
    for (int i = 0; i < RUNS; ++i) {
        const bool ran = run(tests).has_value();
        EXPECT_TRUE(ran);
        // Leaves the loop instead of asserting, because an ASSERT would return from the case and
        // skip the call below that removes the predicate.
        if (!ran) {
            break;
        }
    }
    ::test_support::watch_for_lost_wakes(nullptr);
    EXPECT_EQ(::test_support::lost_wakes() - lost_before, 0U);
    // The ends did find the coordinator waiting, and woke it.
    EXPECT_GT(::test_support::woken_waits() - woken_before, 0U);
    // The formatter is not replaced between runs, so it has gathered 10 runs of 4 tests, 40
    // outcomes.
    EXPECT_EQ(finished_names().size(), RUNS * tests.size());
}

TEST_F(RunTests, ParallelReportsATestSlowOnceWhileItRuns) {
    setup.thread_count = 3;
    // Long enough for the quick test to finish first. The lingering test is released only by its
    // own slow report, so it can pass only if that report comes while it is still running.
    setup.slow_after = std::chrono::milliseconds(300);
    formatter.on_event = [](const Event& event) -> IoResult {
        if (event.text == "slow lingers") {
            release_waiting.release();
        }
        return {};
    };
    ASSERT_TRUE(run({test("lingers", &waits_for_release), test("quick", &passes)}));
    EXPECT_THAT(formatter.texts(), ElementsAre("run started 2", "started lingers", "started quick",
                                               "finished quick ok", "slow lingers",
                                               "finished lingers ok", "run finished"));
}

TEST_F(RunTests, SerialLoopMakesNoSlowReport) {
    setup.thread_count = 1;
    // With a threshold of zero any running test would count as slow, so the absence of reports
    // shows that the serial loop makes none, whatever the duration.
    setup.slow_after = std::chrono::milliseconds(0);
    ASSERT_TRUE(run({test("a", &sleeps_5ms), test("b", &sleeps_5ms)}));
    for (const Event& event : formatter.events) {
        EXPECT_FALSE(event.text.starts_with("slow")) << event.text;
    }
}

TEST_F(RunTests, ParallelFailFastAbandonsRunningTests) {
    setup.thread_count = 2;
    options.fail_fast = true;
    const auto verdict =
        run({test("blocked", &blocks), test("fails", &fails), test("later", &passes)});
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, Verdict::failed);
    // The blocked test has a started event but no outcome: the run returns while its thread is
    // still waiting, and TearDown releases it later.
    EXPECT_THAT(formatter.texts(), ElementsAre("run started 3", "started blocked", "started fails",
                                               "finished fails failed", "run finished"));
}

TEST_F(RunTests, OutputErrorEndsTheRunAtOnce) {
    setup.thread_count = 2;
    formatter.on_event = [](const Event& event) -> IoResult {
        if (event.text.starts_with("finished ")) {
            // The formatter has already recorded the event when the hook returns the error, so
            // "finished a ok" is the last text, and neither another outcome nor "run finished"
            // follows.
            return std::unexpected(IoError::from_errno(ENOSPC));
        }
        return {};
    };
    const auto verdict = run({test("blocked", &blocks), test("a", &passes), test("b", &passes)});
    ASSERT_FALSE(verdict.has_value());
    EXPECT_EQ(verdict.error().os_code, ENOSPC);
    EXPECT_EQ(formatter.texts().back(), "finished a ok");
    EXPECT_EQ(finished_names().size(), 1U);
}

TEST_F(RunTests, WouldBlockRunsTheTestOnTheCoordinatingThread) {
    setup.thread_count = 2;
    setup.spawn = [](std::string_view, std::size_t,
                     std::function<void()>) -> platform::SpawnResult {
        // The true marks a failure that would block, for which the run falls back to its own
        // thread. The death test at the end passes false and expects the process to exit.
        return platform::SpawnError{true, EAGAIN};
    };
    ran_on = std::thread::id();
    ASSERT_TRUE(run({test("here", &records_thread)}));
    EXPECT_EQ(ran_on.load(), std::this_thread::get_id());
    EXPECT_THAT(finished_names(), ElementsAre("finished here ok"));
}

TEST_F(RunTests, EveryTestGetsAThreadNamedAfterIt) {
    std::vector<std::string> spawned;
    setup.spawn = [&spawned](std::string_view name, std::size_t stack, std::function<void()> body) {
        spawned.emplace_back(name);
        return platform::spawn_thread_static_name(name, stack, std::move(body));
    };
    ran_on = std::this_thread::get_id();
    ASSERT_TRUE(
        run({test("one", &records_thread), test("skipped", &fails, true), test("two", &passes)}));
    // The ignored test gets no thread, so its name is missing here; its function would also have
    // failed had it been called.
    EXPECT_THAT(spawned, ElementsAre("one", "two"));
    EXPECT_NE(ran_on.load(), std::this_thread::get_id());
}

TEST_F(RunTests, BenchWithoutTestIgnoresEveryTestWithoutAThread) {
    options.run_tests = false;
    options.run_benchmarks = true;
    int spawns = 0;
    setup.spawn = [&spawns](std::string_view name, std::size_t stack, std::function<void()> body) {
        ++spawns;
        return platform::spawn_thread_static_name(name, stack, std::move(body));
    };
    const auto verdict = run({test("a", &fails), test("b", &passes)});
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, Verdict::passed);
    // Being reported as ignored must cost no thread, not even for a moment. The first test would
    // fail if it ran, so the passed verdict confirms that it did not.
    EXPECT_EQ(spawns, 0);
    EXPECT_THAT(finished_names(), ElementsAre("finished a ignored", "finished b ignored"));
}

TEST_F(RunTests, BenchmarksRunAfterTheTestsOnlyWithBench) {
    options.run_benchmarks = true;
    setup.thread_count = 2;
    bench_calls = 0;
    const auto verdict =
        run({bench("measured"), test("a", &passes), bench("skipped", true), test("b", &passes)});
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, Verdict::passed);
    // The first five texts are "run started" and the four events of a and b, whose order may vary
    // with two threads. Only the part from index 5 on is fixed, where the benchmarks follow one
    // after another.
    const auto texts = formatter.texts();
    ASSERT_EQ(texts.size(), 10U);
    EXPECT_THAT(std::vector(texts.begin() + 5, texts.end()),
                ElementsAre("started measured", "finished measured bench", "started skipped",
                            "finished skipped ignored", "run finished"));
    EXPECT_GT(bench_calls.load(), 50);
    EXPECT_EQ(formatter.final_state.measured, 1U);
    EXPECT_EQ(formatter.final_state.total, 4U);
}

TEST_F(RunTests, WithoutBenchABenchmarkRunsOnceAsATestInItsPlace) {
    bench_calls = 0;
    const auto verdict = run({test("a", &passes), bench("measured"), test("b", &passes)});
    ASSERT_TRUE(verdict.has_value());
    // The outcome reads "ok" and not "bench", and it stands between a and b, where the table has
    // it, not after the tests.
    EXPECT_THAT(finished_names(),
                ElementsAre("finished a ok", "finished measured ok", "finished b ok"));
    EXPECT_EQ(bench_calls.load(), 1);
}

TEST_F(RunTests, ThreadThatPanicsAfterReportingSuccessFails) {
    setup.spawn = [](std::string_view name, std::size_t stack, std::function<void()> body) {
        return platform::spawn_thread_static_name(name, stack, [body = std::move(body)] {
            body();
            // By now body has handed in the outcome, so this panic comes after the report. It
            // turns the success of "late" into a failure, while "early" had already failed and
            // keeps its plain text.
            throw 1;
        });
    };
    ASSERT_TRUE(run({test("late", &passes), test("early", &fails)}));
    EXPECT_THAT(finished_names(),
                ElementsAre("finished late failed: panicked after reporting success",
                            "finished early failed"));
}

TEST_F(RunTests, EnforcedTimeLimitFailsASlowTest) {
    TimeOptions time;
    time.enforce = true;
    // The sleeping test takes at least 5 ms, well past the upper limit of 1 ms, so the result does
    // not hang on how fast the machine is.
    time.unit = {std::chrono::milliseconds(0), std::chrono::milliseconds(1)};
    options.time_options = time;
    auto verdict = run({test("slow", &sleeps_5ms)});
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, Verdict::failed);
    EXPECT_THAT(finished_names(), ElementsAre("finished slow time limit"));

    // The same test with the same limits now passes: exceeding them fails a test only when they
    // are enforced. The fresh formatter drops the first run's events.
    options.time_options->enforce = false;
    formatter = RecordingFormatter();
    verdict = run({test("slow", &sleeps_5ms)});
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, Verdict::passed);
}

TEST_F(RunTests, SeedIsAnnouncedAndOrdersTheTests) {
    options.shuffle_seed = 42;
    std::vector<TestDescriptor> tests;
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (const char* name : names) {
        tests.push_back(test(name, &passes));
    }
    std::vector<SelectedTest> expected_order;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        expected_order.push_back({TestRef::as_declared(tests[i]), i});
    }
    // The expected order comes from the same function with the same seed and the same starting
    // order, so the case does not depend on one particular permutation, only on the run shuffling
    // in this way.
    shuffle_tests(expected_order, 42);
    std::vector<std::string> expected = {"run started 6 seed 42"};
    for (const SelectedTest& entry : expected_order) {
        expected.push_back("started " + std::string(entry.entry->name));
        expected.push_back("finished " + std::string(entry.entry->name) + " ok");
    }
    expected.push_back("run finished");
    ASSERT_TRUE(run(tests));
    EXPECT_THAT(formatter.texts(), ElementsAreArray(expected));
}

// The table's entries keep their own flag; what the outputs see is the run's.
TEST_F(RunTests, OutputsSeeTheRunsIgnoreFlag) {
    struct Case {
        IgnoredPolicy policy;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {IgnoredPolicy::run_normally,
         {"started a", "finished a ok", "started skipped !", "finished skipped ignored !"}},
        {IgnoredPolicy::run_ignored_too,
         {"started a", "finished a ok", "started skipped", "finished skipped ok"}},
        {IgnoredPolicy::run_only_ignored, {"started skipped", "finished skipped ok"}},
    };
    for (const Case& c : cases) {
        // The second test is declared ignored in each round; only the policy changes. With
        // run_ignored_too and run_only_ignored its events must carry no " !" mark, although the
        // descriptor's own flag is still set.
        options.ignored_policy = c.policy;
        formatter = RecordingFormatter();
        ASSERT_TRUE(run({test("a", &passes), test("skipped", &passes, true)}));
        std::vector<std::string> seen;
        for (const Event& event : formatter.events) {
            if (event.text.starts_with("started ") || event.text.starts_with("finished ")) {
                seen.push_back(event.text + (event.ignore ? " !" : ""));
            }
        }
        EXPECT_EQ(seen, c.events) << static_cast<int>(c.policy);
    }
}

// The shard keeps the tests numbered 1, 4 and 7 of the selection; shuffled and run in parallel,
// each still reports under its own number, benchmarks run as tests included.
TEST_F(RunTests, ShardedShuffledRunKeepsEachTestsSelectionNumber) {
    setup.thread_count = 3;
    setup.shard = Shard{.total = 3, .index = 1};
    options.shuffle_seed = 5;
    const auto verdict =
        run({test("t0", &passes), test("t1", &sleeps_5ms), bench("t2"), test("t3", &passes),
             bench("t4"), test("t5", &passes), test("t6", &passes), test("t7", &passes)});
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(*verdict, Verdict::passed);
    std::vector<std::string> finished;
    for (const Event& event : formatter.events) {
        if (event.text.starts_with("finished ")) {
            finished.push_back(event.text);
            // Each test is named after its position in the table, so t4 has to report sequence 4.
            // A number taken after sharding or shuffling would give a different text.
            EXPECT_EQ(event.text, "finished t" + std::to_string(event.sequence) + " ok");
        }
    }
    EXPECT_THAT(finished, ::testing::UnorderedElementsAre("finished t1 ok", "finished t4 ok",
                                                          "finished t7 ok"));
    // Of the numbers 0 to 7, those that leave remainder 1 when divided by 3 are kept: three tests.
    // The other five count as filtered out.
    EXPECT_EQ(formatter.final_state.total, 3U);
    EXPECT_EQ(formatter.final_state.filtered_out, 5U);
}

TEST_F(RunTests, ShuffleWithoutSeedAnnouncesATimeBasedSeed) {
    options.shuffle = true;
    const auto before =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
    const auto seed = shuffle_seed_for(options);
    ASSERT_TRUE(seed.has_value());
    // Both values have to be nanoseconds since the epoch for this to hold; a seed in microseconds
    // would be about a thousand times smaller and fail.
    EXPECT_GE(*seed, before);
    options.shuffle = false;
    EXPECT_FALSE(shuffle_seed_for(options).has_value());
}

TEST_F(RunTests, CapturesEverythingTheTestAndItsThreadsPrint) {
    // The standard streams reach a test's capture buffer only once these are installed, so this
    // comes before the first run.
    platform::install_capturing_streams();
    ASSERT_TRUE(run({test("prints", &prints_everywhere)}));
    ASSERT_EQ(formatter.events.size(), 4U);
    // With a single test the events are run started, started, finished and run finished, so the
    // outcome is at index 2.
    EXPECT_EQ(formatter.events[2].captured_output, "out err helper log");

    options.no_capture = true;
    formatter = RecordingFormatter();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(run({test("prints", &prints_everywhere)}));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    const std::string printed_to_stderr = ::testing::internal::GetCapturedStderr();
    // Without capture the text goes to the real streams, split by destination: std::cerr and
    // std::clog to stderr, both uses of std::cout to stdout, and nothing is left in the outcome.
    EXPECT_EQ(printed_to_stderr, "err log");
    EXPECT_EQ(formatter.events[2].captured_output, "");
    EXPECT_EQ(printed, "out helper ");
}

using RunTestsDeathTest = RunTests;

TEST_F(RunTestsDeathTest, SpawnFailureOtherThanWouldBlockIsFatal) {
    // In this style the child process runs the test binary afresh up to the statement under test.
    // A plain fork would copy only the calling thread, along with locks that other threads may
    // hold, which is fragile for code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setup.spawn = [](std::string_view, std::size_t,
                     std::function<void()>) -> platform::SpawnResult {
        return platform::SpawnError{false, EPERM};
    };
    // Serial, and from a launcher, the panic is the coordinating thread's (unnamed here).
    for (const std::size_t threads : {1U, 2U}) {
        setup.thread_count = threads;
        // The run takes place in the child process, so the fixture's formatter here sees none of
        // its events. The child must exit normally with code 101, and its stderr must match the
        // pattern.
        EXPECT_EXIT((void)run({test("a", &passes), test("b", &passes)}),
                    ::testing::ExitedWithCode(101),
                    "thread '<unnamed>' .* panicked at .*failed to spawn thread to run test: ")
            << threads;
    }
}

}  // namespace
}  // namespace runner
