/*
 * Builds the text of a failed death test from the verdict, the raw wait status and the child's
 * standard error. death_failure_message puts the pieces together: the statement, a result
 * paragraph chosen by verdict, then the child's output with each line marked. The result
 * paragraphs end in a newline, so the marked block starts on a line of its own.
 */
#include "runner/gtest/death_messages.hpp"

#include <optional>

#include "platform/wait_status.hpp"

namespace runner::gtest {
namespace {

constexpr std::string_view OUTPUT_PREFIX = "[  DEATH   ] ";

// The result line and what follows it up to the child's output.
std::string result_text(DeathVerdict verdict, int wait_status, std::string_view printed_pattern) {
    // The wait status is shown only where it explains the failure. For lived, threw and returned,
    // the child was ended by end_child, so its status says nothing about the statement.
    switch (verdict) {
        case DeathVerdict::passed:
            return {};
        case DeathVerdict::not_reached:
            return "    Result: ended before reaching the statement:\n            " +
                   exit_summary(wait_status) + "\n Error msg:\n";
        case DeathVerdict::lived:
            return "    Result: failed to die.\n Error msg:\n";
        case DeathVerdict::threw:
            return "    Result: threw an exception.\n Error msg:\n";
        case DeathVerdict::returned:
            return "    Result: illegal return in test statement.\n Error msg:\n";
        case DeathVerdict::wrong_status:
            return "    Result: died but not with expected exit code:\n            " +
                   exit_summary(wait_status) + "\nActual msg:\n";
        case DeathVerdict::wrong_output:
            return "    Result: died but not with expected error.\n  Expected: contains regular "
                   "expression " +
                   std::string(printed_pattern) + "\nActual msg:\n";
    }
    return {};
}

}  // namespace

std::string exit_summary(int wait_status) {
    // Testing the optional, not the number, matters here: exit code 0 is a present value and gives
    // "Exited with exit status 0".
    if (const std::optional<int> code = platform::exit_code_of(wait_status)) {
        return "Exited with exit status " + std::to_string(*code);
    }
    if (const std::optional<int> signal_number = platform::terminating_signal_of(wait_status)) {
        std::string text = "Terminated by signal " + std::to_string(*signal_number);
        if (platform::dumped_core(wait_status)) {
            text += " (core dumped)";
        }
        return text;
    }
    // A status that is neither an exit nor a death by signal has no summary.
    return {};
}

std::string death_output_block(std::string_view error_output) {
    std::string block;
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = error_output.find('\n', start);
        block += OUTPUT_PREFIX;
        // The text after the last newline is marked even when empty: "a\n" gives one marked line
        // with "a" and a bare marker after it. `start` may then equal the size, which substr
        // accepts.
        if (newline == std::string_view::npos) {
            block += error_output.substr(start);
            return block;
        }
        // The added 1 keeps the newline in the copied piece: in "ab\ncd" the first round copies 3
        // characters and the next starts at 3.
        block += error_output.substr(start, newline + 1 - start);
        start = newline + 1;
    }
}

std::string death_failure_message(std::string_view statement, DeathVerdict verdict, int wait_status,
                                  std::string_view printed_pattern, std::string_view error_output) {
    return "Death test: " + std::string(statement) + "\n" +
           result_text(verdict, wait_status, printed_pattern) + death_output_block(error_output);
}

std::string invalid_pattern_message(std::string_view pattern) {
    return "Regular expression \"" + std::string(pattern) +
           "\" is not a valid POSIX Extended regular expression.";
}

}  // namespace runner::gtest
