/*
 * Holds the single steps that take a test from a free slot to a running thread, and those that
 * give up on it. A slot is claimed first, since the later steps read the test from it; an ignored
 * test stops there with its record made. The others may take a running ticket and then get a
 * thread, or run on the caller's.
 */
#include "runner/run/launch_steps.hpp"

#include <chrono>
#include <optional>
#include <string>

#include "platform/monotonic_clock.hpp"
#include "runner/run/outcome.hpp"
#include "runner/run/slot_body.hpp"
#include "runner/runtime/panic.hpp"

namespace runner {

TestSlot& claim_slot(TestSlots& slots, const SelectedTest& test) {
    TestSlot& slot = slots.claim();
    slot.test = test;
    // An abandoned test's elapsed time counts from here, so it includes starting the thread.
    slot.started = std::chrono::steady_clock::now();
    return slot;
}

bool record_if_ignored(TestSlot& slot, bool force_ignore) {
    if (!force_ignore && !slot.test.ignore) {
        return false;
    }
    slot.record = FinishedTest{slot.test, slot.test.sequence, outcome::Ignored{}, std::nullopt,
                               std::string()};
    return true;
}

void claim_running_ticket(TestSlot& slot, platform::RunningTests* running, bool announced_later) {
    if (running != nullptr) {
        slot.ticket =
            running->claim(slot.test.entry->name, slot.test.sequence, platform::monotonic_now_ns(),
                           slot.capture, slot.test.entry, announced_later);
    }
}

platform::SpawnResult spawn_slot_thread(const SpawnFn& spawn, TestSlot& slot) {
    // One pointer: the function keeps it without allocating.
    auto body = [&slot] { run_in_slot(slot); };
    // The thread holds only a reference to the slot, so the slot must stay in place until the
    // thread ends, even past abandonment.
    return spawn(slot.test.entry->name, platform::min_stack_size(), body);
}

void run_without_thread(TestSlot& slot, const platform::SpawnError& error) {
    if (!error.would_block) {
        platform::fatal_panic("failed to spawn thread to run test: " + error.describe());
    }
    run_in_slot(slot);
}

TestSlot& abandon_in_flight(TestSlots& slots, std::size_t sequence) {
    TestSlot* slot = slots.in_flight(sequence);
    if (slot == nullptr) {
        platform::fatal_panic("internal error: no test in flight to give up on");
    }
    // The launcher goes by this flag to drop the record if the test finishes later.
    slot->abandoned = true;
    return *slot;
}

platform::RunningTestTicket abandoned_ticket(TestSlots& slots, std::size_t sequence) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const TestSlot& slot = slots.slot(i);
        if (slot.abandoned && slot.test.sequence == sequence) {
            return slot.ticket;
        }
    }
    return {};
}

}  // namespace runner
