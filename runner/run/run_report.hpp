#pragma once

#include "runner/report/finished_test.hpp"
#include "runner/report/io_error.hpp"
#include "runner/report/report_formatter.hpp"
#include "runner/report/report_state.hpp"
#include "runner/runtime/running_tests.hpp"

namespace runner {

// The run's report events: the outputs of the run, and the state the outcomes are counted
// into. Used from the coordinating thread only. Each event holds the report gate while the
// outputs write it, so a hard end never cuts into it.
class RunReport {
  public:
    RunReport(ReportFormatter& outputs, ReportState& state) : outputs_(outputs), state_(state) {}

    IoResult test_started(const TestRef& test);
    // The same for a test that may already run: its ticket is marked announced within the
    // event, so that a hard end tells of the start only when this did not.
    IoResult test_started(const TestRef& test, const platform::RunningTestTicket& ticket);
    IoResult test_slow(const TestRef& test);
    // The outputs see the test while the state does not yet count it; then it is counted.
    // `abandoned`, the ticket of a test whose thread runs on, is marked reported in the same
    // hold of the report gate, so a hard end reports the test only when this report has not.
    IoResult test_finished(FinishedTest finished,
                           const platform::RunningTestTicket& abandoned = {});

  private:
    ReportFormatter& outputs_;
    ReportState& state_;
};

}  // namespace runner
