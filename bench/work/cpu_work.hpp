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

// Work of about `microseconds`, at the rate of one work item per millisecond.
void work_for_microseconds(std::uint64_t microseconds);

// Allocates `count` blocks of 16 to 4,096 bytes, writes into each and frees them all, as a test
// that builds and drops a few containers would.
void allocate_blocks(std::uint32_t count);

// Sleeps, as a test that waits for a timer or another process would.
void sleep_for_microseconds(std::uint64_t microseconds);

// The iterations that take about `target` on this machine: the median of several timed runs.
std::uint64_t calibrate_iterations(std::chrono::nanoseconds target);

}  // namespace bench
