#pragma once

#include <string_view>
#include <vector>

#include "runner/format/console/console_output.hpp"
#include "runner/format/io_error.hpp"
#include "runner/report/report_state.hpp"

// The end-of-run pieces that the pretty and terse formats share.
namespace runner::console {

// A section over `tests`: the header, the "---- {name} stdout ----" blocks of the tests that
// wrote anything (in arrival order), the header again and the names sorted by byte order.
// `header` is the full header text, e.g. "\nfailures:\n".
IoResult write_section(ConsoleOutput& out, std::string_view header,
                       const std::vector<ReportedTest>& tests);

// From "\ntest result: " to the closing "\n\n".
IoResult write_run_summary(ConsoleOutput& out, const ReportState& state);

}  // namespace runner::console
