#include "runner/options/option_table.hpp"

namespace runner {
namespace {

// Each line starts a new row in the help, but runs of spaces shrink to one, so the alignment here
// is for the source only. At 54 characters the "auto" line breaks before "on".
constexpr std::string_view COLOR_HELP =
    "Configure coloring of output:\n"
    "    auto   = colorize if stdout is a tty and tests are run on serially (default);\n"
    "    always = always colorize output;\n"
    "    never  = never colorize output;\n";

// The words listed here and in the row's hint are only shown; read_format compares against its own
// literals, so a new format has to be added in both places.
constexpr std::string_view FORMAT_HELP =
    "Configure formatting of output:\n"
    "    pretty = Print verbose output;\n"
    "    terse  = Display one character per test;\n"
    "    json   = Output a json document;\n"
    "    junit  = Output a JUnit document\n";

// The last line names the one value that the validation accepts for -Z.
constexpr std::string_view UNSTABLE_HELP =
    "Enable flags that only a development build of the toolchain accepts:\n"
    "    unstable-options = Allow use of experimental features";

// The empty lines yield no rows in the help, so these paragraphs follow each other without a gap.
constexpr std::string_view REPORT_TIME_HELP =
    "Show execution time of each test.\n"
    "\n"
    "Threshold values for colorized output can be configured via\n"
    "`RUNNER_TEST_TIME_UNIT`, `RUNNER_TEST_TIME_INTEGRATION` and\n"
    "`RUNNER_TEST_TIME_DOCTEST` environment variables.\n"
    "\n"
    "Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`.\n"
    "Durations must be specified in milliseconds, e.g. `500,2000` means that the warn time\n"
    "is 0.5 seconds, and the critical time is 2 seconds.\n"
    "\n"
    "Not available for --format=terse";

// The final line feed adds no row, because a description ends once no text is left.
constexpr std::string_view ENSURE_TIME_HELP =
    "Treat excess of the test execution time limit as error.\n"
    "\n"
    "Threshold values for this option can be configured via\n"
    "`RUNNER_TEST_TIME_UNIT`, `RUNNER_TEST_TIME_INTEGRATION` and\n"
    "`RUNNER_TEST_TIME_DOCTEST` environment variables.\n"
    "\n"
    "Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`.\n"
    "\n"
    "`CRITICAL_TIME` here means the limit that should not be exceeded by test.\n";

using enum OptionKind;

constexpr auto TABLE = std::to_array<OptionRow>({
    {'\0', "include-ignored", "", flag, "Run ignored and not ignored tests"},
    {'\0', "ignored", "", flag, "Run only ignored tests"},
    {'\0', "force-run-in-process", "", flag, "Forces tests to run in-process when panic=abort"},
    {'\0', "exclude-should-panic", "", flag, "Excludes tests marked as should_panic"},
    {'\0', "test", "", flag, "Run tests and not benchmarks"},
    {'\0', "bench", "", flag, "Run benchmarks instead of tests"},
    {'\0', "list", "", flag, "List all tests and benchmarks"},
    {'\0', "fail-fast", "", flag, "Don't start new tests after the first failure"},
    {'h', "help", "", flag, "Display this message"},
    {'\0', "logfile", "PATH", value, "Write logs to the specified file (deprecated)"},
    {'\0', "no-capture", "", flag,
     "don't capture stdout/stderr of each task, allow printing directly"},
    {'\0', "test-threads", "n_threads", value,
     "Number of threads used for running tests in parallel"},
    {'\0', "skip", "FILTER", repeatable,
     "Skip tests whose names contain FILTER (this flag can be used multiple times)"},
    {'q', "quiet", "", flag,
     "Display one character per test instead of one line. Alias to --format=terse"},
    {'\0', "exact", "", flag, "Exactly match filters rather than by substring"},
    {'\0', "color", "auto|always|never", value, COLOR_HELP},
    {'\0', "format", "pretty|terse|json|junit", value, FORMAT_HELP},
    {'\0', "show-output", "", flag, "Show captured stdout of successful tests"},
    {'Z', "", "unstable-options", value, UNSTABLE_HELP},
    {'\0', "report-time", "", flag, REPORT_TIME_HELP},
    {'\0', "ensure-time", "", flag, ENSURE_TIME_HELP},
    {'\0', "shuffle", "", flag, "Run tests in random order"},
    {'\0', "shuffle-seed", "SEED", value,
     "Run tests in random order; seed the random number generator with SEED"},
    {'\0', "nocapture", "", flag, "Deprecated, use `--no-capture`", true},
    {'\0', "workers", "n_workers", value, "Number of worker processes that run the tests", true},
});

// One row per OptionId, so neither can grow without the other.
static_assert(TABLE.size() == OPTION_COUNT);

}  // namespace

const std::array<OptionRow, OPTION_COUNT>& option_table() {
    return TABLE;
}

// Does no range check, so the id must be a named OptionId. It returns a reference because
// display_name() of a row without a long name, such as Z, is a view of the letter inside the row
// itself and must not outlive it.
const OptionRow& option_row(OptionId id) {
    return TABLE[static_cast<std::size_t>(id)];
}

}  // namespace runner
