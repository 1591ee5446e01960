#pragma once

#include <chrono>
#include <cstdint>

namespace bench {

// Keeps the processor busy for `iterations` steps of a dependent integer recurrence. Every
// step depends on the one before, so the loop cannot be shortened or vectorised, and the
// result is kept, so it cannot be dropped. The same compiled function serves every side of a
// comparison.
std::uint64_t cpu_work(std::uint64_t iterations);

// The iterations of one work item: BENCH_WORK_ITERATIONS, read once per process. The
// comparison command calibrates it once and hands the same value to every program it runs.
std::uint64_t work_iterations();

// One work item of work_iterations() steps.
void run_work_item();

// The iterations that take about `target` on this machine: the median of several timed runs.
std::uint64_t calibrate_iterations(std::chrono::nanoseconds target);

}  // namespace bench
