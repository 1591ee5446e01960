#pragma once

#include <cstdint>

namespace runner {

// Nanoseconds per iteration of a measured benchmark.
struct BenchSamples {
    double median = 0;
    // Largest minus smallest sample.
    double deviation = 0;
    // Sum of all samples, for the JUnit time.
    double sum = 0;
    // MB/s; 0 when unknown.
    std::uint64_t mb_per_second = 0;
};

}  // namespace runner
