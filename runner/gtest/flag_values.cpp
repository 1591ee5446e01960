#include "runner/gtest/flag_values.hpp"

#include "platform/environment.hpp"

namespace testing {

bool FLAGS_gtest_also_run_disabled_tests = false;
bool FLAGS_gtest_break_on_failure = false;
bool FLAGS_gtest_brief = false;
bool FLAGS_gtest_catch_exceptions = true;
std::string FLAGS_gtest_color = "auto";
std::string FLAGS_gtest_death_test_style = "fast";
bool FLAGS_gtest_fail_fast = false;
std::string FLAGS_gtest_filter = platform::ProcessEnvironment().get("GTEST_FILTER").value_or("*");
bool FLAGS_gtest_list_tests = false;
std::string FLAGS_gtest_output;
bool FLAGS_gtest_print_time = true;
std::int32_t FLAGS_gtest_random_seed = 0;
std::int32_t FLAGS_gtest_repeat = 1;
bool FLAGS_gtest_shuffle = false;
std::int32_t FLAGS_gtest_stack_trace_depth = 100;

}  // namespace testing
