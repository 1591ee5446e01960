#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "runner/report/duration.hpp"
#include "runner/report/finished_test.hpp"
#include "runner/report/result_group.hpp"

namespace runner {

// Totals and results of one run. The run policy fills it; the formats only read it.
struct ReportState {
    // Tests announced when the run started.
    std::size_t total = 0;
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t ignored = 0;
    std::size_t measured = 0;
    // Tests left out by the selection.
    std::size_t filtered_out = 0;
    // The wall-clock time of the whole run, set before the run's last event.
    std::optional<Duration> exec_time;
    bool show_output = false;
    // Every outcome counted so far, in the order of arrival, with its output as captured.
    std::vector<FinishedTest> results;

    // Counts one outcome in and keeps it.
    void record(FinishedTest finished);

    // The recorded results of one group, in the order of arrival: passed; failed with or
    // without a message; ignored; past the time limit.
    ResultGroup successes() const;
    ResultGroup failures() const;
    ResultGroup ignored_tests() const;
    ResultGroup time_limit_failures() const;
};

}  // namespace runner
