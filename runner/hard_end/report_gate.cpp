#include "runner/hard_end/report_gate.hpp"

#include <atomic>
#include <cstdint>

#include "platform/monotonic_clock.hpp"
#include "platform/os_thread.hpp"
#include "platform/pause.hpp"
#include "runner/runtime/running_tests.hpp"

namespace platform {
namespace {

// The thread that writes an event now, and the thread of the hard end that closed the gate;
// 0 for none. Sequentially consistent: a writer stores itself and then looks for a closer, a
// closer stores itself and then looks for a writer, so at least one of them sees the other.
std::atomic<long> writer{0};
std::atomic<long> closer{0};

constexpr long WAIT_STEP_NS = 1'000'000;
constexpr std::int64_t MAX_WAIT_NS = std::chrono::nanoseconds(REPORT_GATE_MAX_WAIT).count();

[[noreturn]] void wait_for_the_end() noexcept {
    pause_forever();
}

void sleep_one_step() noexcept {
    pause_for_ns(WAIT_STEP_NS);
}

}  // namespace

void enter_report_gate() noexcept {
    if (closer.load() != 0) {
        wait_for_the_end();
    }
    // The coordinator enters once per event: its id is asked for once.
    thread_local const long self = current_os_thread_id();
    writer.store(self);
    if (closer.load() != 0) {
        writer.store(0);
        wait_for_the_end();
    }
}

void leave_report_gate() noexcept {
    writer.store(0);
}

bool close_report_gate() noexcept {
    const long self = current_os_thread_id();
    long expected = 0;
    if (!closer.compare_exchange_strong(expected, self)) {
        if (expected == self) {
            return false;
        }
        wait_for_the_end();
    }
    // The coordinator itself may be the thread that ends the run, in the middle of an event.
    const std::int64_t deadline = monotonic_now_ns() + MAX_WAIT_NS;
    for (;;) {
        const long writing = writer.load();
        if (writing == 0 || writing == self || monotonic_now_ns() >= deadline) {
            return true;
        }
        sleep_one_step();
    }
}

}  // namespace platform
