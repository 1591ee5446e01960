/*
 * Turns the count of failed tests into a verdict, and the verdict into the process's exit status.
 */
#include "runner/run/verdict.hpp"

#include "platform/process.hpp"
#include "runner/runtime/failure_status.hpp"

namespace runner {

Verdict verdict_of(const ReportState& state) {
    return state.failed == 0 ? Verdict::passed : Verdict::failed;
}

int exit_status(Verdict verdict) {
    return verdict == Verdict::passed ? 0 : platform::FAILURE_STATUS;
}

}  // namespace runner
