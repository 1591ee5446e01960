/*
 * Forwards test events to the outputs under the report gate; tickets are marked and results
 * recorded only after the outputs succeed, so an output error leaves both untouched.
 */
#include "runner/run/run_report.hpp"

#include "platform/propagate.hpp"
#include "runner/hard_end/report_gate.hpp"

namespace runner {

IoResult RunReport::test_started(const TestRef& test) {
    const platform::ReportGateHold hold;
    return outputs_.on_test_started(test);
}

IoResult RunReport::test_started(const TestRef& test, const platform::RunningTestTicket& ticket) {
    const platform::ReportGateHold hold;
    RUNNER_RETURN_IF_ERROR(outputs_.on_test_started(test));
    // The table is reached only through a valid ticket.
    if (ticket.valid()) {
        ticket.table->mark_announced(ticket);
    }
    return {};
}

IoResult RunReport::test_slow(const TestRef& test) {
    const platform::ReportGateHold hold;
    return outputs_.on_test_slow(test);
}

IoResult RunReport::test_finished(FinishedTest finished,
                                  const platform::RunningTestTicket& abandoned) {
    const platform::ReportGateHold hold;
    RUNNER_RETURN_IF_ERROR(outputs_.on_test_finished(finished, state_));
    if (abandoned.valid()) {
        abandoned.table->mark_reported(abandoned);
    }
    // Comes last because the move gives the record away, and the outputs above still read it.
    state_.record(std::move(finished));
    return {};
}

}  // namespace runner
