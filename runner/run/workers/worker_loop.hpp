#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

#include "platform/child_process.hpp"
#include "runner/report/io_error.hpp"
#include "runner/run/run_loops.hpp"
#include "runner/run/run_report.hpp"
#include "runner/run/selection.hpp"

namespace runner {

// What the coordinator of a run in worker processes needs besides the loop's settings.
struct WorkerSettings {
    std::size_t worker_count = 1;
    // The program, arguments and environment a worker starts with; the loop adds its role.
    platform::ChildCommand command;
    // By the tests' order: each test's index in the table that the workers hold as well.
    std::vector<std::size_t> table_indices;
};

// The tests run in worker processes, each dealt in the run's order to the first free worker
// (one that ran a test of the same suite before, when there is a choice), and reported as a
// parallel loop reports them. The coordinator times each test from its worker's word that it
// began; a test past its time limit, and one whose worker ends under it, fails alone, and a new
// worker takes the place of the old one. An exclusive test runs with no other running, and
// with fail fast no test is dealt once a failure is reported. After a signal from outside the
// workers are killed and the tests that ran are reported failed.
std::expected<LoopEnd, IoError> run_worker_loop(const std::vector<SelectedTest>& tests,
                                                const WorkerSettings& workers,
                                                const LoopSettings& settings, RunReport& report);

}  // namespace runner
