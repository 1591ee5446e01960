#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "runner/report/bench_samples.hpp"

namespace runner {

// The timing handle a benchmark receives. `iter` runs the closure repeatedly and keeps one
// nanoseconds-per-iteration figure per sample; a benchmark that runs as a plain test calls the
// closure once and measures nothing.
class Bencher {
  public:
    enum class Mode { measure, single };

    explicit Bencher(Mode mode = Mode::measure) : mode_(mode) {}

    // Bytes processed by one iteration; gives the throughput when not 0.
    std::uint64_t bytes = 0;

    template <typename F>
    void iter(F&& routine) {
        if (mode_ == Mode::single) {
            call_kept(routine);
            return;
        }
        samples_.clear();
        // Grow the batch until one batch takes about a millisecond, so the clock's
        // resolution does not dominate the figure.
        std::uint64_t batch = 1;
        while (batch < MAX_BATCH && time_batch(routine, batch) < BATCH_TARGET) {
            batch *= 2;
        }
        for (int sample = 0; sample < SAMPLE_COUNT; ++sample) {
            const auto elapsed = time_batch(routine, batch);
            samples_.push_back(static_cast<double>(elapsed.count()) / static_cast<double>(batch));
        }
    }

    // The measured figures, absent when `iter` was never called in measure mode.
    std::optional<BenchSamples> summary() const;

  private:
    static constexpr int SAMPLE_COUNT = 50;
    static constexpr std::uint64_t MAX_BATCH = std::uint64_t{1} << 30;
    static constexpr std::chrono::nanoseconds BATCH_TARGET = std::chrono::milliseconds(1);

    template <typename F>
    static std::chrono::nanoseconds time_batch(F& routine, std::uint64_t batch) {
        const auto start = std::chrono::steady_clock::now();
        for (std::uint64_t i = 0; i < batch; ++i) {
            call_kept(routine);
        }
        return std::chrono::steady_clock::now() - start;
    }

    // Calls the routine and keeps the optimiser from dropping its work.
    template <typename F>
    static void call_kept(F& routine) {
        if constexpr (std::is_void_v<decltype(routine())>) {
            routine();
            asm volatile("" : : : "memory");
        } else {
            auto value = routine();
            asm volatile("" : : "g"(&value) : "memory");
        }
    }

    Mode mode_;
    std::vector<double> samples_;
};

}  // namespace runner
