#pragma once

#include "runner/report/report_state.hpp"

namespace runner {

// What a finished run says about the tests, and so the process's exit status.
enum class Verdict { passed, failed };

// Failed when any test failed; ignored and measured tests pass a run.
Verdict verdict_of(const ReportState& state);

// 0 for a run that passed; the status of a failure otherwise.
int exit_status(Verdict verdict);

}  // namespace runner
