#pragma once

#include "runner/format/io_error.hpp"
#include "runner/format/report_formatter.hpp"
#include "runner/format/writer.hpp"
#include "runner/report/finished_test.hpp"
#include "runner/report/report_state.hpp"

namespace runner {

// The run's report events: the formatter, the log file when one is set, and the state they
// are counted into. Used from the coordinating thread only.
class RunReport {
  public:
    RunReport(ReportFormatter& formatter, Writer* log_file, ReportState& state)
        : formatter_(formatter), log_file_(log_file), state_(state) {}

    IoResult test_started(const TestDescriptor& test) { return formatter_.on_test_started(test); }
    IoResult test_slow(const TestDescriptor& test) { return formatter_.on_test_slow(test); }
    // The log line, then on_test_finished while the state does not yet count the outcome, then
    // the count.
    IoResult test_finished(FinishedTest finished);

    ReportFormatter& formatter() { return formatter_; }
    ReportState& state() { return state_; }

  private:
    ReportFormatter& formatter_;
    Writer* log_file_;
    ReportState& state_;
};

}  // namespace runner
