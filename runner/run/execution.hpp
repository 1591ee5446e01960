#pragma once

#include <memory>
#include <optional>

#include "runner/options/run_options.hpp"
#include "runner/report/finished_test.hpp"
#include "runner/run/call_end.hpp"
#include "runner/run/selection.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

struct ExecutionSettings {
    bool capture = true;
    // Tests are timed only when present.
    std::optional<TimeOptions> time_options;
};

// Calls the test function (a benchmark's function with a single-shot timing handle) and
// tells how it ended. A returned failure counts as a panic with its text.
CallEnd call_test_function(const TestDescriptor& test);

// Runs one test on the current thread: capture into `buffer`, timing, the call, the settled
// outcome. Whatever the test or the settling throws, a record comes back; when the usual one
// cannot be made (memory ran out, most often), a failure with the output captured so far.
FinishedTest run_test(const SelectedTest& test, const ExecutionSettings& settings,
                      const std::shared_ptr<platform::CaptureBuffer>& buffer);

// Measures one benchmark on the current thread; the outcome is bench when it called `iter`.
FinishedTest run_benchmark(const SelectedTest& bench, const ExecutionSettings& settings);

}  // namespace runner
