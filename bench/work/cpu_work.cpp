/*
 * Supplies the measured load for the benchmarks: processor time, heap traffic and sleep. Work
 * items and timed work both turn into a step count for cpu_work, scaled by the per-process value
 * that work_iterations keeps. Computed results end in one shared atomic, which threads may update
 * at the same time because nobody depends on its order. Calibration times cpu_work itself, so its
 * answer fits the loop that later runs.
 */
#include "bench/work/cpu_work.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

// Where every result goes, so that the compiler must compute it.
std::atomic<std::uint64_t> sink{0};

// Used when the variable is not set: about a millisecond on a current desktop processor.
constexpr std::uint64_t FALLBACK_ITERATIONS = 300000;

}  // namespace

std::uint64_t cpu_work(std::uint64_t iterations) {
    // Zero would stay zero through every shift and multiply, so the start value mixes in a nonzero
    // constant.
    std::uint64_t state = 0x9e3779b97f4a7c15ULL ^ iterations;
    for (std::uint64_t i = 0; i < iterations; ++i) {
        // xorshift64*: a multiply and three shifts per step, each depending on the last.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        state *= 0x2545f4914f6cdd1dULL;
    }
    sink.store(state, std::memory_order_relaxed);
    return state;
}

std::uint64_t work_iterations() {
    static const std::uint64_t iterations = [] {
        const char* value = std::getenv("BENCH_WORK_ITERATIONS");
        if (value == nullptr || *value == '\0') {
            return FALLBACK_ITERATIONS;
        }
        return static_cast<std::uint64_t>(std::strtoull(value, nullptr, 10));
    }();
    return iterations;
}

void run_work_item() {
    cpu_work(work_iterations());
}

void work_for_microseconds(std::uint64_t microseconds) {
    // Multiplying before dividing keeps fractions of a millisecond: 300000 iterations and 500
    // microseconds give 150000 steps.
    cpu_work(work_iterations() * microseconds / 1000);
}

void allocate_blocks(std::uint32_t count) {
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(count);
    std::uint64_t size_state = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        size_state = size_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The remainder is 0 to 4080, hence sizes 16 to 4096. The shift drops the low bits, which
        // repeat quickly in such a generator.
        const std::size_t size = 16 + (size_state >> 33) % 4081;
        blocks.push_back(std::make_unique<char[]>(size));
        blocks.back()[size - 1] = static_cast<char>(i);
    }
    std::uint64_t total = 0;
    for (const auto& block : blocks) {
        total += static_cast<unsigned char>(block[0]);
    }
    sink.fetch_add(total, std::memory_order_relaxed);
}

void sleep_for_microseconds(std::uint64_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

std::uint64_t calibrate_iterations(std::chrono::nanoseconds target) {
    using Clock = std::chrono::steady_clock;
    constexpr std::uint64_t PROBE = 1 << 20;
    std::vector<double> nanoseconds_per_step;
    for (int run = 0; run < 21; ++run) {
        const auto start = Clock::now();
        cpu_work(PROBE);
        const auto elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start);
        nanoseconds_per_step.push_back(elapsed.count() / PROBE);
    }
    std::nth_element(nanoseconds_per_step.begin(),
                     nanoseconds_per_step.begin() + nanoseconds_per_step.size() / 2,
                     nanoseconds_per_step.end());
    const double median = nanoseconds_per_step[nanoseconds_per_step.size() / 2];
    // A target of 1,000,000 ns at a median of 2.5 ns per step gives 400000 iterations.
    return static_cast<std::uint64_t>(static_cast<double>(target.count()) / median);
}

}  // namespace bench
