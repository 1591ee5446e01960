/*
 * Holds one process-wide semaphore: wakers post it, and the waiter gets the result of its timed
 * wait.
 */
#include "runner/hard_end/coordinator_wake.hpp"

#include "platform/semaphore.hpp"

namespace platform {
namespace {

Semaphore wake;

}  // namespace

void wake_coordinator() noexcept {
    wake.post();
}

bool wait_for_coordinator_wake(std::optional<std::chrono::steady_clock::time_point> deadline) {
    return wake.wait_until(deadline);
}

}  // namespace platform
