#pragma once

#include <span>

#include "platform/environment.hpp"
#include "runner/options/run_options.hpp"
#include "runner/test_descriptor.hpp"

// The worker's side of a run in worker processes: this executable started again by the
// coordinator, running the tests it is told to, one at a time, and sending back their records.
namespace runner::worker {

// True when the coordinator of a run started this process as one of its workers.
bool started_as_worker(const platform::Environment& env);

// What a layer over the runner does around the tests, as in a run of its own.
struct WorkerHooks {
    void (*on_run_planned)(std::span<const TestDescriptor* const> called) = nullptr;
    void (*on_tests_ended)() = nullptr;
};

// Serves the coordinator over the worker's pipes until it says stop or its pipe closes, and
// gives the status to end with. Nothing of the run's reports is written here.
int serve_as_worker(std::span<const TestDescriptor* const> table, const RunOptions& options,
                    const WorkerHooks& hooks);

}  // namespace runner::worker
