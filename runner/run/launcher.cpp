#include "runner/run/launcher.hpp"

#include <algorithm>
#include <utility>

#include "platform/monotonic_clock.hpp"
#include "runner/hard_end/outside_signals.hpp"
#include "runner/run/abandoned_test.hpp"
#include "runner/run/outcome.hpp"
#include "runner/run/slot_body.hpp"
#include "runner/run/time_limit.hpp"
#include "runner/runtime/panic.hpp"

namespace runner {

Launcher::~Launcher() {
    const bool abandons = std::any_of(threads_.begin(), threads_.end(),
                                      [](const auto& thread) { return thread.has_value(); });
    if (abandons) {
        keep_for_abandoned_tests(std::shared_ptr<TestSlots>(std::move(slots_)));
    }
}

Launcher::Launcher(LaunchSettings settings, std::size_t in_flight)
    : settings_(std::move(settings)),
      slots_(std::make_unique<TestSlots>(in_flight + abandon_limit(in_flight), settings_.execution,
                                         settings_.running)),
      threads_(slots_->size()),
      joins_first_(in_flight <= 1) {}

void Launcher::launch(const SelectedTest& test) {
    TestSlot& slot = slots_->claim();
    slot.test = test;
    slot.started = std::chrono::steady_clock::now();
    if (settings_.force_ignore || test.ignore) {
        slot.record =
            FinishedTest{test, test.sequence, outcome::Ignored{}, std::nullopt, std::string()};
        slots_->send(slot);
        return;
    }
    if (settings_.running) {
        slot.ticket =
            settings_.running->claim(test.entry->name, test.sequence, platform::monotonic_now_ns(),
                                     slot.capture, test.entry);
    }
    // One pointer: the function keeps it without allocating.
    auto body = [&slot] { run_in_slot(slot); };
    auto thread = settings_.spawn(test.entry->name, platform::min_stack_size(), body);
    last_launched_ = slot.index;
    if (thread) {
        threads_[slot.index] = std::move(*thread);
        return;
    }
    if (thread.error().would_block) {
        body();
        return;
    }
    platform::fatal_panic("failed to spawn thread to run test: " + thread.error().describe());
}

FinishedTest Launcher::settle(TestSlot& slot) {
    FinishedTest finished = std::move(slot.record);
    if (std::optional<platform::Thread>& thread = threads_[slot.index]) {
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
    if (joins_first_ && !join_only_thread(deadline)) {
        return std::nullopt;
    }
    for (;;) {
        TestSlot* slot = slots_->receive_until(deadline);
        if (slot == nullptr) {
            return std::nullopt;
        }
        // A test given up on that ended after all: it has been reported already.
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
    TestSlot* slot = slots_->in_flight(sequence);
    if (slot == nullptr) {
        platform::fatal_panic("internal error: no test in flight to give up on");
    }
    slot->abandoned = true;
    ++abandoned_;
    return given_up_record(*slot, std::move(message), settings_.execution);
}

platform::RunningTestTicket Launcher::given_up_ticket(std::size_t sequence) {
    for (std::size_t i = 0; i < slots_->size(); ++i) {
        const TestSlot& slot = slots_->slot(i);
        if (slot.abandoned && slot.test.sequence == sequence) {
            return slot.ticket;
        }
    }
    return {};
}

}  // namespace runner
