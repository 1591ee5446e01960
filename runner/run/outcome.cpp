/*
 * Decides a test's outcome from how its call ended. settle_outcome checks failed expectations,
 * then a skip, then should_panic, and last the time limit. The two apply functions take an outcome
 * already settled and can turn it into a failure, but leave an existing failure as it is.
 */
#include "runner/run/outcome.hpp"

#include <string>

#include "runner/text/text_forms.hpp"

namespace runner {
namespace {

std::string did_not_panic_message(const TestDescriptor& test) {
    std::string message = "test did not panic as expected";
    if (!test.source_path.empty()) {
        message += " at ";
        message += test.source_path;
        message += ':';
        message += std::to_string(test.start_line);
        message += ':';
        message += std::to_string(test.start_col);
    }
    return message;
}

TestOutcome panic_against_expectation(const CallEnd& end, std::string_view expected) {
    // A panic whose value is not text cannot be searched, so it fails with the value's type name
    // in the message, even when the expected string is empty.
    if (!end.text) {
        return outcome::FailedWithMessage{
            "expected panic with string value,\n found non-string value: `" + end.type_name +
            "`\n     expected substring: " + quote_text(expected)};
    }
    // Matches a substring, case-sensitively: expected "out of range" accepts "index out of range:
    // 5". An empty expected string accepts any text.
    if (std::string_view(*end.text).find(expected) != std::string_view::npos) {
        return outcome::Ok{};
    }
    return outcome::FailedWithMessage{
        "panic did not contain expected string\n      panic message: " + quote_text(*end.text) +
        "\n expected substring: " + quote_text(expected)};
}

TestOutcome outcome_of_end(const TestDescriptor& test, const CallEnd& end) {
    switch (test.should_panic.mode) {
        case ShouldPanic::Mode::no:
            // A panic without text still fails, with an empty message.
            return end.panicked ? TestOutcome{outcome::Failed{end.text.value_or(std::string())}}
                                : TestOutcome{outcome::Ok{}};
        case ShouldPanic::Mode::yes:
            return end.panicked
                       ? TestOutcome{outcome::Ok{}}
                       : TestOutcome{outcome::FailedWithMessage{did_not_panic_message(test)}};
        case ShouldPanic::Mode::yes_with_expected:
            return end.panicked
                       ? panic_against_expectation(end, test.should_panic.expected)
                       : TestOutcome{outcome::FailedWithMessage{did_not_panic_message(test)}};
    }
    // Reached when mode holds none of the enumerators; the test then fails rather than passes.
    return outcome::Failed{};
}

}  // namespace

TestOutcome settle_outcome(const TestDescriptor& test, const CallEnd& end,
                           std::optional<Duration> duration,
                           const std::optional<TimeOptions>& time_options) {
    // Comes before the skip check: one failed expectation followed by a skip gives Failed, not
    // Ignored.
    if (end.failed_expectations > 0) {
        // Their reports are in the captured output; a panic, expected or not, changes nothing.
        return outcome::Failed{};
    }
    if (end.skipped) {
        return outcome::Ignored{true, end.text};
    }
    TestOutcome result = outcome_of_end(test, end);
    // Tests only an ok result, so a failed test keeps its own message. With a critical threshold
    // of 100 ms, 100 ms fails and 99 ms passes; without a duration there is no check.
    if (std::holds_alternative<outcome::Ok>(result) && time_options && time_options->enforce &&
        duration && *duration >= time_options->threshold_for(test.test_kind).critical) {
        return outcome::TimeLimitFailed{};
    }
    return result;
}

TestOutcome apply_thread_end(TestOutcome outcome, bool thread_panicked) {
    if (thread_panicked && std::holds_alternative<outcome::Ok>(outcome)) {
        return outcome::FailedWithMessage{"panicked after reporting success"};
    }
    return outcome;
}

TestOutcome apply_other_threads(TestOutcome outcome, bool failed_elsewhere) {
    // An outcome that is already a failure keeps its message; others, ignored included, become a
    // plain Failed.
    if (failed_elsewhere && !is_failure(outcome)) {
        return outcome::Failed{};
    }
    return outcome;
}

}  // namespace runner
