#pragma once

#include <optional>

#include "runner/options/run_options.hpp"
#include "runner/report/report_state.hpp"
#include "runner/report/test_outcome.hpp"
#include "runner/run/call_end.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

// Failed when an expectation failed; else ignored when the test skipped itself; else the outcome
// from should_panic and how the test ended,
// then, for an ok test under enforced time limits, time_limit_failed once the duration reaches
// the critical threshold.
TestOutcome settle_outcome(const TestDescriptor& test, const CallEnd& end,
                           std::optional<Duration> duration,
                           const std::optional<TimeOptions>& time_options);

// A thread that ended by a panic after handing in an ok record fails after all.
TestOutcome apply_thread_end(TestOutcome outcome, bool thread_panicked);

// A test that another of its threads failed while it ran (a panic there, or
// platform::fail_owning_test) fails, whatever its own function did; its captured output holds
// the report.
TestOutcome apply_other_threads(TestOutcome outcome, bool failed_elsewhere);

}  // namespace runner
