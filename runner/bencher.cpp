/*
 * Condenses the per-iteration times gathered by iter into a median, a spread, a sum and a
 * throughput.
 */
#include "runner/bencher.hpp"

#include <algorithm>
#include <numeric>

namespace runner {

std::optional<BenchSamples> Bencher::summary() const {
    if (samples_.empty()) {
        return std::nullopt;
    }
    // A copy, so the samples keep the order in which they were taken.
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // With 50 samples the median is the mean of sorted[24] and sorted[25].
    const std::size_t middle = sorted.size() / 2;
    const double median =
        sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    BenchSamples result;
    result.median = median;
    // The full range from fastest to slowest, not a standard deviation.
    result.deviation = sorted.back() - sorted.front();
    result.sum = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    // A median of 0 would divide by zero. For 4096 bytes in 2048 ns the result is 2000.
    if (bytes != 0 && median > 0) {
        // bytes per nanosecond times 1000 is megabytes per second
        result.mb_per_second =
            static_cast<std::uint64_t>(static_cast<double>(bytes) * 1000.0 / median);
    }
    return result;
}

}  // namespace runner
