#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "runner/report/duration.hpp"
#include "runner/report/test_outcome.hpp"
#include "runner/test_descriptor.hpp"

namespace runner {

struct ReportedTest {
    TestDescriptor descriptor;
    std::string captured_output;
};

// Totals and lists of one run. The run policy fills it; the formatters only read it.
struct ReportState {
    std::size_t total = 0;
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t ignored = 0;
    std::size_t measured = 0;
    std::size_t filtered_out = 0;
    std::optional<Duration> exec_time;
    // In the order in which the outcomes arrived.
    std::vector<ReportedTest> successes;
    std::vector<ReportedTest> failures;
    std::vector<ReportedTest> ignored_tests;
    std::vector<ReportedTest> time_limit_failures;
    bool show_output = false;

    // Counts one outcome in; a failed_with_message note is appended to the stored output.
    void record(const TestDescriptor& descriptor, const TestOutcome& outcome,
                std::string captured_output);
};

}  // namespace runner
