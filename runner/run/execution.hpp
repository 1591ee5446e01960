#pragma once

#include <cstddef>
#include <optional>

#include "runner/options/run_options.hpp"
#include "runner/report/finished_test.hpp"
#include "runner/run/call_end.hpp"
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

// Runs one test on the current thread: capture, timing, the call, the settled outcome.
FinishedTest run_test(std::size_t sequence, const TestDescriptor& test,
                      const ExecutionSettings& settings);

// Measures one benchmark on the current thread; the outcome is bench when it called `iter`.
FinishedTest run_benchmark(std::size_t sequence, const TestDescriptor& bench,
                           const ExecutionSettings& settings);

}  // namespace runner
