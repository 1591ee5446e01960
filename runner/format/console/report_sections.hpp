#pragma once

#include <string_view>

#include "runner/format/console/console_output.hpp"
#include "runner/report/finished_test.hpp"
#include "runner/report/io_error.hpp"
#include "runner/report/report_state.hpp"
#include "runner/report/result_group.hpp"

// The end-of-run pieces that the pretty and terse formats share.
namespace runner::console {

// A section over `tests`: the header, the "---- {name} stdout ----" blocks of the tests that
// have output to show (in arrival order), the header again and the names sorted by byte order.
// `header` is the full header text, e.g. "\nfailures:\n". The output shown is the captured
// output, followed by "note: {message}" for a test that failed with a message.
IoResult write_section(ConsoleOutput& out, std::string_view header, const ResultGroup& tests);

// Where the pretty and terse ends of a run differ.
struct RunEndSections {
    // Whether a run with failures shows the "failures" section also when it has no entries.
    bool failures_when_empty = false;
    // Whether the "failures (time limit exceeded)" section is shown.
    bool time_limit_failures = true;
};

// The "successes" section when output is shown; when anything failed, the failure sections
// that `sections` asks for; then the summary.
IoResult write_run_end(ConsoleOutput& out, const ReportState& state, RunEndSections sections);

// From "\ntest result: " to the closing "\n\n".
IoResult write_run_summary(ConsoleOutput& out, const ReportState& state);

}  // namespace runner::console
