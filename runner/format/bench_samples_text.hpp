#pragma once

#include <string>

#include "runner/report/bench_samples.hpp"

namespace runner {

// "{median:>14} ns/iter (+/- {spread})", then " = {n} MB/s" when the throughput is known. Both
// numbers have two decimals and commas between groups of three whole digits: 1,234.50.
std::string bench_samples_text(const BenchSamples& samples);

}  // namespace runner
