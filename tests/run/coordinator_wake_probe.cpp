#include "coordinator_wake_probe.hpp"

#include <atomic>
#include <chrono>

#include "platform/semaphore.hpp"
#include "runner/hard_end/coordinator_wake.hpp"

namespace {

// Far past any wake that a launcher sends, however loaded the machine.
constexpr auto LOST_AFTER = std::chrono::seconds(10);

platform::Semaphore wake;
std::atomic<std::uint64_t> waits_begun{0};
std::atomic<test_support::EndWaiting> end_waiting{nullptr};
std::atomic<std::uint64_t> lost{0};
std::atomic<std::uint64_t> woken{0};

bool woken_by(bool posted) {
    if (posted) {
        woken.fetch_add(1);
    }
    return posted;
}

}  // namespace

namespace platform {

void wake_coordinator() noexcept {
    wake.post();
}

bool wait_for_coordinator_wake(std::optional<std::chrono::steady_clock::time_point> deadline) {
    waits_begun.fetch_add(1);
    waits_begun.notify_all();
    if (woken_by(wake.wait_until(deadline))) {
        return true;
    }
    const test_support::EndWaiting waiting = end_waiting.load();
    if (waiting == nullptr || !waiting()) {
        return false;
    }
    if (woken_by(wake.wait_until(std::chrono::steady_clock::now() + LOST_AFTER))) {
        return true;
    }
    // One lost wake is enough to know: the later waits are left as the runner's, so that a
    // broken runner fails the test soon.
    lost.fetch_add(1);
    end_waiting.store(nullptr);
    return false;
}

}  // namespace platform

namespace test_support {

std::uint64_t coordinator_waits_begun() noexcept {
    return waits_begun.load();
}

void wait_for_a_coordinator_wait(std::uint64_t seen) noexcept {
    for (std::uint64_t begun = waits_begun.load(); begun <= seen; begun = waits_begun.load()) {
        waits_begun.wait(begun);
    }
}

void watch_for_lost_wakes(EndWaiting waiting) noexcept {
    end_waiting.store(waiting);
}

std::uint64_t lost_wakes() noexcept {
    return lost.load();
}

std::uint64_t woken_waits() noexcept {
    return woken.load();
}

}  // namespace test_support
