#pragma once

#include <cstdint>
#include <string>

// GoogleTest's flags as variables of ::testing, for GTEST_FLAG_GET and GTEST_FLAG_SET. The
// command line's --gtest_ flags set them (InitGoogleTest, or the start of runner::gtest_main's
// run); a program's own `main` may set them after InitGoogleTest and before RUN_ALL_TESTS,
// which runs by them. Set while tests run, they change nothing of the run.
namespace testing {

extern bool FLAGS_gtest_also_run_disabled_tests;
extern bool FLAGS_gtest_break_on_failure;
extern bool FLAGS_gtest_brief;
extern bool FLAGS_gtest_catch_exceptions;
extern std::string FLAGS_gtest_color;
extern std::string FLAGS_gtest_death_test_style;
extern bool FLAGS_gtest_fail_fast;
// GTEST_FILTER when set, else "*".
extern std::string FLAGS_gtest_filter;
extern bool FLAGS_gtest_list_tests;
extern std::string FLAGS_gtest_output;
extern bool FLAGS_gtest_print_time;
extern bool FLAGS_gtest_recreate_environments_when_repeating;
extern std::int32_t FLAGS_gtest_random_seed;
// GTEST_REPEAT when it is a number, else 1.
extern std::int32_t FLAGS_gtest_repeat;
extern bool FLAGS_gtest_shuffle;
extern std::int32_t FLAGS_gtest_stack_trace_depth;

}  // namespace testing

#define GTEST_FLAG(name) FLAGS_gtest_##name
#define GTEST_FLAG_GET(name) ::testing::GTEST_FLAG(name)
#define GTEST_FLAG_SET(name, value) (void)(::testing::GTEST_FLAG(name) = value)
