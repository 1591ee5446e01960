/*
 * Launches tests into slots, each on its own thread when one can be had, and hands their records
 * back to the coordinator. Ignored tests go through the same queue as tests that ran, so the
 * coordinator receives both alike. Settling a received slot joins its thread, releases its ticket
 * and frees it for reuse. An abandoned slot is never settled: its thread stays in threads_, and a
 * late arrival is skipped.
 */
#include "runner/run/launcher.hpp"

#include <algorithm>
#include <utility>

#include "runner/hard_end/outside_signals.hpp"
#include "runner/run/abandoned_test.hpp"
#include "runner/run/launch_steps.hpp"
#include "runner/run/outcome.hpp"
#include "runner/run/time_limit.hpp"

namespace runner {

Launcher::~Launcher() {
    // Settling resets a thread's entry, so one still set belongs to a test that was never settled
    // and may still be using its slot.
    const bool abandons = std::any_of(threads_.begin(), threads_.end(),
                                      [](const auto& thread) { return thread.has_value(); });
    if (abandons) {
        keep_for_abandoned_tests(std::shared_ptr<TestSlots>(std::move(slots_)));
    }
}

// One slot serves the current test and abandon_limit(1) more stand by, because abandoned slots are
// not reused. threads_ takes its size from slots_, so slots_ must be declared before it.
Launcher::Launcher(LaunchSettings settings)
    : settings_(std::move(settings)),
      slots_(std::make_unique<TestSlots>(1 + abandon_limit(1), settings_.execution,
                                         settings_.running)),
      threads_(slots_->size()) {}

void Launcher::launch(const SelectedTest& test) {
    TestSlot& slot = claim_slot(*slots_, test);
    if (record_if_ignored(slot, settings_.force_ignore)) {
        slots_->send(slot);
        return;
    }
    claim_running_ticket(slot, settings_.running.get(), false);
    auto thread = spawn_slot_thread(settings_.spawn, slot);
    last_launched_ = slot.index;
    if (thread) {
        threads_[slot.index] = std::move(*thread);
        return;
    }
    run_without_thread(slot, thread.error());
}

FinishedTest Launcher::settle(TestSlot& slot) {
    FinishedTest finished = std::move(slot.record);
    if (std::optional<platform::Thread>& thread = threads_[slot.index]) {
        // The join comes before the slot is freed, so that the next test cannot get a slot this
        // thread still uses. How the thread ended can still change the outcome.
        finished.outcome = apply_thread_end(std::move(finished.outcome), thread->join());
        thread.reset();
    }
    if (settings_.running && slot.ticket.valid()) {
        settings_.running->release(slot.ticket);
    }
    slots_->free(slot);
    return finished;
}

bool Launcher::join_only_thread(std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::optional<platform::Thread>& thread = threads_[last_launched_];
    if (!thread || slots_->in_flight(slots_->slot(last_launched_).test.sequence) == nullptr) {
        // It ran on this thread, was ignored, or is no longer in flight.
        return true;
    }
    // A signal cannot cut a join short: it waits in slices, and looks for one between them.
    constexpr auto SLICE = std::chrono::milliseconds(50);
    for (;;) {
        if (platform::outside_signal() != 0) {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (deadline && *deadline <= now) {
            // Past the deadline, one last check without waiting still accepts a thread that has
            // just ended. With a deadline 120 ms away, the waits end at about 50, 100 and 120 ms,
            // and then this check decides.
            return thread->join_until(now);
        }
        const auto until = deadline ? std::min(*deadline, now + SLICE) : now + SLICE;
        if (thread->join_until(until)) {
            return true;
        }
    }
}

std::optional<FinishedTest> Launcher::next_finished_until(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!join_only_thread(deadline)) {
        return std::nullopt;
    }
    for (;;) {
        TestSlot* slot = slots_->receive_until(deadline);
        if (slot == nullptr) {
            return std::nullopt;
        }
        // An abandoned test that ended after all: it has been reported already.
        if (!slot->abandoned) {
            return settle(*slot);
        }
    }
}

std::optional<FinishedTest> Launcher::try_next_finished() {
    while (TestSlot* slot = slots_->try_receive()) {
        if (!slot->abandoned) {
            return settle(*slot);
        }
    }
    return std::nullopt;
}

FinishedTest Launcher::abandon(std::size_t sequence, std::string message) {
    TestSlot& slot = abandon_in_flight(*slots_, sequence);
    ++abandoned_;
    return abandoned_record(slot, std::move(message), settings_.execution);
}

std::optional<std::string> Launcher::output_after(std::size_t offset) {
    const TestSlot& slot = slots_->slot(last_launched_);
    std::string grown;
    const bool read = slot.capture->try_read([&](std::string_view bytes) {
        // With an offset of 10, 25 captured bytes yield the last 15, and 10 bytes yield an empty
        // string; no value at all means the buffer could not be read this time.
        if (bytes.size() > offset) {
            grown.assign(bytes.substr(offset));
        }
    });
    if (!read) {
        return std::nullopt;
    }
    return grown;
}

platform::RunningTestTicket Launcher::abandoned_ticket(std::size_t sequence) {
    // The qualified name is needed: inside the class, the member hides the free function.
    return runner::abandoned_ticket(*slots_, sequence);
}

}  // namespace runner
