/*
 * Recognises a request for help among the arguments and builds the text that answers it. The text
 * is a usage line with the program's name, followed by one fixed body. Nothing here prints or ends
 * the program; both are up to the caller. The request test is also used while flags are applied,
 * so that --gtest_help is kept as an ordinary argument and not refused as an unknown flag.
 */
#include "runner/gtest/help.hpp"

#include <algorithm>

namespace runner::gtest {
namespace {

// Written by hand, not derived from the tables in apply_flag (flags.cpp), so a flag added, removed
// or changed there must be changed here as well. The pieces are joined into one literal with
// nothing between them, so each line needs its own "\n".
constexpr std::string_view HELP_BODY =
    "This program contains tests written using Google Test. It runs them on the test runner's\n"
    "GoogleTest layer, which takes Google Test's flags and the runner's own options:\n"
    "\n"
    "Test Selection:\n"
    "  --gtest_list_tests\n"
    "      List the names of all tests instead of running them. The name of\n"
    "      TEST(Foo, Bar) is \"Foo.Bar\". With --gtest_output, also write the list\n"
    "      as an XML or JSON document, each test with its file and line.\n"
    "  --gtest_filter=POSITIVE_PATTERNS[-NEGATIVE_PATTERNS]\n"
    "      Run only the tests whose name matches one of the positive patterns but\n"
    "      none of the negative patterns. '?' matches any single character; '*'\n"
    "      matches any substring; ':' separates two patterns. GTEST_FILTER gives\n"
    "      the patterns when the flag is not given.\n"
    "  --gtest_also_run_disabled_tests\n"
    "      Run all disabled tests too (those named DISABLED_...).\n"
    "\n"
    "Test Execution:\n"
    "  --gtest_repeat=[COUNT]\n"
    "      Run the tests repeatedly; use a negative count to repeat forever, 0 to\n"
    "      run none. GTEST_REPEAT gives the count when the flag is not given.\n"
    "  --gtest_shuffle\n"
    "      Randomize tests' orders on every iteration.\n"
    "  --gtest_random_seed=[NUMBER]\n"
    "      Random number seed to use for shuffling test orders (between 1 and\n"
    "      99999, or 0 to use a seed based on the current time).\n"
    "  --gtest_fail_fast\n"
    "      Start no new test after the first failure.\n"
    "  GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX run one shard of the tests.\n"
    "\n"
    "Test Output:\n"
    "  --gtest_color=(yes|no|auto)\n"
    "      Enable/disable colored output. The default is auto.\n"
    "  --gtest_brief\n"
    "      Only print test failures.\n"
    "  --gtest_output=(json|xml)[:DIRECTORY_PATH/|:FILE_PATH]\n"
    "      Generate a JSON or XML report in the given directory or with the given\n"
    "      file name. FILE_PATH defaults to test_detail.xml (or .json); in a\n"
    "      directory the file takes the program's name. XML_OUTPUT_FILE names\n"
    "      the XML report's file as well.\n"
    "  --gtest_print_time\n"
    "      Accepted; the elapsed time of each test is always shown.\n"
    "\n"
    "Accepted, changing nothing:\n"
    "  --gtest_catch_exceptions, --gtest_break_on_failure,\n"
    "  --gtest_death_test_style=(fast|threadsafe), --gtest_stack_trace_depth=N,\n"
    "  --gtest_recreate_environments_when_repeating\n"
    "Any other --gtest_ flag is an error.\n"
    "\n"
    "The runner's options:\n"
    "  --test-threads N\n"
    "      Run the tests on N threads (RUNNER_TEST_THREADS); one at a time by default.\n"
    "  --format pretty|terse|json|junit\n"
    "      Write the runner's own report in place of Google Test's.\n"
    "  --exact, --skip FILTER, FILTER\n"
    "      Select tests by the runner's filters.\n"
    "  --include-ignored, --ignored, --fail-fast, --shuffle, --shuffle-seed SEED,\n"
    "  --no-capture, --show-output, --color auto|always|never, -q, --quiet,\n"
    "  --report-time, --ensure-time, --list, --logfile PATH, -Z unstable-options\n"
    "      As in any program of the runner (its user guide describes them).\n"
    "\n"
    "  --help, -h, -?, --gtest_help\n"
    "      Print this help.\n";

}  // namespace

// The whole argument must match: "--gtest_help=1" is no request for help, and apply_flag then
// refuses it as an unknown flag.
bool is_help_request(std::string_view argument) {
    return argument == "--help" || argument == "-h" || argument == "-?" ||
           argument == "--gtest_help";
}

bool asks_for_help(std::span<const std::string> arguments) {
    // The size is tested first because begin() + 1 would run past the end of an empty span. The
    // program's name is skipped, so a program that is itself called "-h" does not ask for help.
    return arguments.size() > 1 &&
           std::any_of(arguments.begin() + 1, arguments.end(),
                       [](const std::string& argument) { return is_help_request(argument); });
}

std::string gtest_help_text(std::string_view program_name) {
    // The name is shown just as it is passed in, with any directories it has.
    return "Usage: " + std::string(program_name) + " [OPTIONS] [FILTERS...]\n\n" +
           std::string(HELP_BODY);
}

}  // namespace runner::gtest
