#pragma once

#include <string>
#include <string_view>

// The texts of GoogleTest's failed death tests.
namespace runner::gtest {

// How a death test came out, from how its child ended.
enum class DeathVerdict {
    passed,
    // The child ended without running the statement: the test took another path there.
    not_reached,
    lived,
    threw,
    // The statement left the test's function by `return`.
    returned,
    wrong_status,
    wrong_output,
};

// "Exited with exit status 3", "Terminated by signal 6 (core dumped)": `wait_status` as
// waitpid gives it.
std::string exit_summary(int wait_status);

// Each line of the child's standard error after "[  DEATH   ] ", the part after its last
// newline included, so that an empty output is one such line.
std::string death_output_block(std::string_view error_output);

// "Death test: {statement}", the result and the child's standard error. `printed_pattern` is
// the regular expression as the printer quotes it.
std::string death_failure_message(std::string_view statement, DeathVerdict verdict, int wait_status,
                                  std::string_view printed_pattern, std::string_view error_output);

// The failure of a pattern that regcomp refuses; the death test still runs, and matches nothing.
std::string invalid_pattern_message(std::string_view pattern);

}  // namespace runner::gtest
