/*
 * Checks how the end of a test function is turned into the outcome that a run reports. The first
 * cases build a CallEnd by hand, pair it with a descriptor and pass both to settle_outcome, with a
 * duration and time options where limits matter. Smaller cases cover the ignore message and a
 * panic that follows a finished record. The last ones run real functions that return, panic or
 * throw, first through call_test_function to see the CallEnd it makes, then through run_test to
 * see outcome and captured output together.
 */
#include "runner/run/outcome.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runner/run/call_end.hpp"
#include "runner/run/execution.hpp"
#include "runner/runtime/panic.hpp"

namespace runner {
namespace {

using std::chrono::milliseconds;

// The location is fixed because expected messages below spell it out as tests/t.cpp:12:4. The kind
// matters to the time limit cases, as it selects the critical threshold.
TestDescriptor with_should_panic(ShouldPanic should_panic) {
    TestDescriptor test;
    test.name = "t";
    test.source_path = "tests/t.cpp";
    test.start_line = 12;
    test.start_col = 4;
    test.should_panic = should_panic;
    test.test_kind = TestKind::unit;
    return test;
}

// A default ShouldPanic expects no panic: a return then passes and a panic fails.
const ShouldPanic NO{};
const ShouldPanic YES{ShouldPanic::Mode::yes, {}};
const ShouldPanic EXPECT_BOOM{ShouldPanic::Mode::yes_with_expected, "boom"};

TestOutcome failed_with(std::string message) {
    return outcome::FailedWithMessage{std::move(message)};
}

// Comparing the indexes first ensures that std::get on `b` finds the same alternative and cannot
// throw. Only the message of FailedWithMessage is compared beyond the kind, so two Ignored
// outcomes with different reasons count as the same.
bool same(const TestOutcome& a, const TestOutcome& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* message = std::get_if<outcome::FailedWithMessage>(&a)) {
        return message->message == std::get<outcome::FailedWithMessage>(b).message;
    }
    return true;
}

// Other kinds print as their index in the variant, for example "kind 0" for Ok and "kind 1" for
// Failed.
std::string shown(const TestOutcome& outcome) {
    if (const auto* message = std::get_if<outcome::FailedWithMessage>(&outcome)) {
        return "failed_with_message: " + message->message;
    }
    return "kind " + std::to_string(outcome.index());
}

TEST(SettleOutcome, FollowsShouldPanicAndHowTheTestEnded) {
    struct Case {
        const char* label;
        ShouldPanic should_panic;
        CallEnd end;
        TestOutcome expected;
    };
    // The expected text is searched for as a case-sensitive substring: "a boom!" contains "boom",
    // "BOOM" does not. In the mismatch message the panic's text is quoted and escaped, so its own
    // quotes and line break appear as backslash sequences. A panic without text satisfies a plain
    // should-panic but can never match an expected text, and its type is named instead.
    const Case cases[] = {
        {"no, returned", NO, CallEnd::success(), outcome::Ok{}},
        {"no, panicked", NO, CallEnd::with_text("x"), outcome::Failed{}},
        {"no, non-text panic", NO, CallEnd::with_value_of_type("int"), outcome::Failed{}},
        {"yes, returned", YES, CallEnd::success(),
         failed_with("test did not panic as expected at tests/t.cpp:12:4")},
        {"yes, panicked", YES, CallEnd::with_text("anything"), outcome::Ok{}},
        {"yes, non-text panic", YES, CallEnd::with_value_of_type("int"), outcome::Ok{}},
        {"expected, returned", EXPECT_BOOM, CallEnd::success(),
         failed_with("test did not panic as expected at tests/t.cpp:12:4")},
        {"expected, contained", EXPECT_BOOM, CallEnd::with_text("a boom!"), outcome::Ok{}},
        {"expected, not contained", EXPECT_BOOM, CallEnd::with_text("a \"bang\"\n"),
         failed_with("panic did not contain expected string\n"
                     "      panic message: \"a \\\"bang\\\"\\n\"\n"
                     " expected substring: \"boom\"")},
        {"expected, case differs", EXPECT_BOOM, CallEnd::with_text("BOOM"),
         failed_with("panic did not contain expected string\n"
                     "      panic message: \"BOOM\"\n"
                     " expected substring: \"boom\"")},
        {"expected, non-text panic", EXPECT_BOOM, CallEnd::with_value_of_type("int"),
         failed_with("expected panic with string value,\n"
                     " found non-string value: `int`\n"
                     "     expected substring: \"boom\"")},
    };
    for (const Case& c : cases) {
        const TestOutcome got =
            settle_outcome(with_should_panic(c.should_panic), c.end, std::nullopt, std::nullopt);
        EXPECT_TRUE(same(got, c.expected)) << c.label << ": " << shown(got);
    }
}

TEST(SettleOutcome, DidNotPanicMessageOmitsAMissingSourcePath) {
    TestDescriptor test = with_should_panic(YES);
    test.source_path = "";
    EXPECT_TRUE(same(settle_outcome(test, CallEnd::success(), std::nullopt, std::nullopt),
                     failed_with("test did not panic as expected")));
}

TEST(SettleOutcome, EnforcedTimeLimitFailsOnlyOkTestsAtOrPastCritical) {
    TimeOptions enforced;
    enforced.enforce = true;
    // A copy that differs in `enforce` alone, so the same 500 ms passes with it and fails with
    // `enforced`.
    TimeOptions reported = enforced;
    reported.enforce = false;
    const TestDescriptor test = with_should_panic(NO);  // unit: critical at 100 ms
    struct Case {
        const char* label;
        CallEnd end;
        std::optional<Duration> duration;
        std::optional<TimeOptions> time;
        // The index of the outcome in the variant: 0 is Ok, 1 is Failed and 5 is the exceeded time
        // limit.
        std::size_t expected_kind;
    };
    // The limit is inclusive: 99 ms passes and 100 ms fails. A test that has already failed keeps
    // its kind, even at 500 ms.
    const Case cases[] = {
        {"below critical", CallEnd::success(), milliseconds(99), enforced, 0},
        {"at critical", CallEnd::success(), milliseconds(100), enforced, 5},
        {"past critical", CallEnd::success(), milliseconds(500), enforced, 5},
        {"past critical, not enforced", CallEnd::success(), milliseconds(500), reported, 0},
        {"failed stays failed", CallEnd::with_text("x"), milliseconds(500), enforced, 1},
        {"no time options", CallEnd::success(), milliseconds(500), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settle_outcome(test, c.end, c.duration, c.time).index(), c.expected_kind)
            << c.label;
    }
}

// An integration test turns critical at 1000 ms, ten times the unit threshold, and 999 ms still
// passes. For the kind `other`, 119,999 ms is still below the threshold.
TEST(SettleOutcome, CriticalThresholdFollowsTheTestKind) {
    TimeOptions enforced;
    enforced.enforce = true;
    TestDescriptor test = with_should_panic(NO);
    test.test_kind = TestKind::integration;
    EXPECT_EQ(settle_outcome(test, CallEnd::success(), milliseconds(999), enforced).index(), 0U);
    EXPECT_EQ(settle_outcome(test, CallEnd::success(), milliseconds(1000), enforced).index(), 5U);
    test.test_kind = TestKind::other;
    EXPECT_EQ(settle_outcome(test, CallEnd::success(), milliseconds(119'999), enforced).index(),
              0U);
}

// Failed expectations outrank the should-panic rules: a panic that would settle as Ok still gives
// Failed, and without a message.
TEST(SettleOutcome, AFailedExpectationFailsTheTestHoweverItEnded) {
    struct Case {
        const char* label;
        ShouldPanic should_panic;
        CallEnd end;
    };
    const Case cases[] = {
        {"returned", NO, CallEnd::success()},
        {"panicked", NO, CallEnd::with_text("boom")},
        {"panicked as expected", YES, CallEnd::with_text("boom")},
        {"panicked with the expected text", EXPECT_BOOM, CallEnd::with_text("boom")},
    };
    for (const Case& c : cases) {
        CallEnd end = c.end;
        end.failed_expectations = 2;
        const TestOutcome got =
            settle_outcome(with_should_panic(c.should_panic), end, std::nullopt, std::nullopt);
        EXPECT_TRUE(same(got, outcome::Failed{})) << c.label << ": " << shown(got);
    }
}

// A skip is settled ahead of should_panic, so a test that had to panic is not failed for skipping.
// One failed expectation before the skip outranks it and gives Failed.
TEST(SettleOutcome, ASkipIgnoresTheTestWithItsReasonUnlessAnExpectationFailed) {
    for (const ShouldPanic& should_panic : {NO, YES, EXPECT_BOOM}) {
        const TestDescriptor test = with_should_panic(should_panic);
        const TestOutcome skipped =
            settle_outcome(test, CallEnd::skip("no server"), std::nullopt, std::nullopt);
        const auto* ignored = std::get_if<outcome::Ignored>(&skipped);
        // The lines below dereference the pointer, so the test has to stop here when the outcome
        // is of another kind.
        ASSERT_NE(ignored, nullptr) << shown(skipped);
        EXPECT_TRUE(ignored->at_run_time);
        EXPECT_EQ(ignored->reason, "no server");
        CallEnd after_failure = CallEnd::skip(std::nullopt);
        after_failure.failed_expectations = 1;
        EXPECT_TRUE(same(settle_outcome(test, after_failure, std::nullopt, std::nullopt),
                         outcome::Failed{}));
    }
}

// A run-time skip decides the message even when it gives no reason: the result is then empty and
// does not fall back to the marker's text.
TEST(IgnoreMessage, ASkipsReasonTakesThePlaceOfTheMarkers) {
    TestDescriptor test = with_should_panic(NO);
    test.ignore_message = "from the marker";
    EXPECT_EQ(ignore_message(outcome::Ignored{}, test), "from the marker");
    EXPECT_EQ(ignore_message(outcome::Ignored{true, "from the skip"}, test), "from the skip");
    EXPECT_EQ(ignore_message(outcome::Ignored{true, std::nullopt}, test), std::nullopt);
}

// The second argument tells whether the thread panicked after the record was made. That turns Ok
// into a failure with a message, while Failed and Ignored stay as they were.
TEST(ThreadEnd, PanicAfterOkRecordFails) {
    EXPECT_TRUE(same(apply_thread_end(outcome::Ok{}, true),
                     failed_with("panicked after reporting success")));
    EXPECT_TRUE(same(apply_thread_end(outcome::Ok{}, false), outcome::Ok{}));
    EXPECT_TRUE(same(apply_thread_end(outcome::Failed{}, true), outcome::Failed{}));
    EXPECT_TRUE(same(apply_thread_end(outcome::Ignored{}, true), outcome::Ignored{}));
}

// Nothing is thrown here, yet the table below expects `panicked` to be true with this message as
// the text: a returned failure is treated like a panic.
TestResult returns_failure() {
    return runner::TestResult::failure("it went wrong");
}
TestResult returns_success() {
    return {};
}
TestResult panics() {
    platform::panic("panic text");
}
TestResult throws_standard() {
    throw std::runtime_error("standard text");
}
TestResult throws_int() {
    throw 42;
}
// It has no text to offer, so its type name is all that can be reported, including the namespaces
// around it.
struct Unusual {};
TestResult throws_struct() {
    throw Unusual{};
}

TEST(CallTestFunction, TellsHowTheFunctionEnded) {
    // Panic reports of the panicking case go to this thread's standard error.
    struct Case {
        TestFn fn;
        bool panicked;
        std::optional<std::string> text;
        std::string type_name;
    };
    // Text and type name exclude each other: a panic, a returned failure or a standard exception's
    // what() fills `text` and leaves the type name empty, while other thrown values give a type
    // name and no text.
    const Case cases[] = {
        {&returns_success, false, std::nullopt, ""},
        {&returns_failure, true, "it went wrong", ""},
        {&panics, true, "panic text", ""},
        {&throws_standard, true, "standard text", ""},
        {&throws_int, true, std::nullopt, "int"},
        {&throws_struct, true, std::nullopt, "runner::(anonymous namespace)::Unusual"},
    };
    for (const Case& c : cases) {
        TestDescriptor test;
        test.test_fn = c.fn;
        const CallEnd end = call_test_function(test);
        EXPECT_EQ(end.panicked, c.panicked);
        EXPECT_EQ(end.text, c.text);
        EXPECT_EQ(end.type_name, c.type_name);
    }
}

TEST(RunTest, ExceptionsOtherThanPanicsReportThemselvesInTheCapturedOutput) {
    // The name is set on the thread that calls run_test, and the report must carry this name and
    // this thread's id, so the test function has to run on the calling thread.
    platform::set_current_thread_name("reporting_thread");
    // A standard exception adds a colon and its text on a line of its own; an int has no text, so
    // its report ends after the type.
    const std::pair<TestFn, std::string> cases[] = {
        {&throws_standard, "ended by an exception of type `std::runtime_error`:\nstandard text\n"},
        {&throws_int, "ended by an exception of type `int`\n"},
    };
    for (const auto& [fn, tail] : cases) {
        TestDescriptor test;
        test.test_fn = fn;
        const FinishedTest finished = run_test(SelectedTest{TestRef::as_declared(test)},
                                               ExecutionSettings{true, std::nullopt},
                                               std::make_shared<platform::CaptureBuffer>());
        EXPECT_TRUE(std::holds_alternative<outcome::Failed>(finished.outcome));
        EXPECT_EQ(finished.captured_output, "\nthread 'reporting_thread' (" +
                                                std::to_string(platform::current_thread_id()) +
                                                ") " + tail);
    }
}

}  // namespace
}  // namespace runner
