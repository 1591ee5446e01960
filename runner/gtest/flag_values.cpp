/*
 * Defines the flag variables with their starting values. Filter and repeat count come from the
 * environment during static initialisation; the others are constants, which stand until a flag or
 * the program assigns something else.
 */
#include "runner/gtest/flag_values.hpp"

#include "platform/environment.hpp"
#include "runner/gtest/flags.hpp"

namespace testing {

bool FLAGS_gtest_also_run_disabled_tests = false;
bool FLAGS_gtest_break_on_failure = false;
bool FLAGS_gtest_brief = false;
bool FLAGS_gtest_catch_exceptions = true;
std::string FLAGS_gtest_color = "auto";
std::string FLAGS_gtest_death_test_style = "fast";
bool FLAGS_gtest_fail_fast = false;
// Read once, so a later assignment replaces the environment's pattern; unset, "*" lets every name
// through.
std::string FLAGS_gtest_filter = platform::ProcessEnvironment().get("GTEST_FILTER").value_or("*");
bool FLAGS_gtest_list_tests = false;
std::string FLAGS_gtest_output;
bool FLAGS_gtest_print_time = true;
bool FLAGS_gtest_recreate_environments_when_repeating = false;
std::int32_t FLAGS_gtest_random_seed = 0;
// A value that is no number is reported when the tests are to run.
std::int32_t FLAGS_gtest_repeat =
    ::runner::gtest::repeat_count(platform::ProcessEnvironment().get("GTEST_REPEAT").value_or("1"))
        .value_or(1);
bool FLAGS_gtest_shuffle = false;
std::int32_t FLAGS_gtest_stack_trace_depth = 100;

}  // namespace testing
