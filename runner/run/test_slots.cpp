/*
 * Hands out a fixed set of slots and queues the finished ones for the coordinator. A slot goes
 * from claim to a test's thread, comes back through send into the ring, is taken out by a receive
 * call and returns to the free list with free. The mutex guards the ring alone; the free list has
 * no lock, so claiming and freeing belong to the coordinating thread.
 */
#include "runner/run/test_slots.hpp"

#include <algorithm>
#include <utility>

#include "runner/hard_end/coordinator_wake.hpp"
#include "runner/hard_end/outside_signals.hpp"
#include "runner/runtime/panic.hpp"

namespace runner {

TestSlots::TestSlots(std::size_t count, ExecutionSettings execution,
                     std::shared_ptr<platform::RunningTests> running)
    : execution_(std::move(execution)),
      running_(std::move(running)),
      slots_(count == 0 ? 1 : count),
      arrived_(slots_.size()) {
    free_.reserve(slots_.size());
    // Pushed from the highest index down, so that the first claim takes slot 0 from the back.
    for (std::size_t i = slots_.size(); i-- > 0;) {
        slots_[i].index = i;
        slots_[i].owner = this;
        free_.push_back(i);
    }
}

TestSlot& TestSlots::claim() {
    if (free_.empty()) {
        platform::fatal_panic("internal error: more tests in flight than slots");
    }
    TestSlot& slot = slots_[free_.back()];
    free_.pop_back();
    // A buffer still held elsewhere (by a thread that the last test started and left behind)
    // is left to it, so that its late writes do not land in this test's output.
    if (!slot.capture || slot.capture.use_count() != 1) {
        slot.capture = std::make_shared<platform::CaptureBuffer>();
    }
    return slot;
}

void TestSlots::free(TestSlot& slot) {
    // The capture buffer stays in the slot, for claim to reuse when nobody else holds it.
    slot.record = FinishedTest{};
    slot.ticket = {};
    free_.push_back(slot.index);
}

bool TestSlots::is_out(const TestSlot& slot) const {
    return std::find(free_.begin(), free_.end(), slot.index) == free_.end();
}

TestSlot* TestSlots::in_flight(std::size_t sequence) {
    for (TestSlot& slot : slots_) {
        // A freed slot keeps its old test, so the sequence number alone could match a test already
        // settled.
        if (is_out(slot) && !slot.abandoned && slot.test.sequence == sequence) {
            return &slot;
        }
    }
    return nullptr;
}

void TestSlots::send(TestSlot& slot) {
    {
        const std::lock_guard lock(mutex_);
        // With 4 places, first_ 3 and 2 waiting, the index goes to place 5 % 4 = 1.
        arrived_[(first_ + waiting_) % arrived_.size()] = slot.index;
        ++waiting_;
    }
    platform::wake_coordinator();
}

TestSlot* TestSlots::try_receive() {
    const std::lock_guard lock(mutex_);
    return waiting_ > 0 ? &take_front() : nullptr;
}

TestSlot* TestSlots::receive_until(std::optional<std::chrono::steady_clock::time_point> deadline) {
    for (;;) {
        if (TestSlot* slot = try_receive()) {
            return slot;
        }
        if (platform::outside_signal() != 0 || !platform::wait_for_coordinator_wake(deadline)) {
            // One last look, for a record that came in as the wait ended.
            return try_receive();
        }
    }
}

TestSlot& TestSlots::take_front() {
    TestSlot& slot = slots_[arrived_[first_]];
    first_ = (first_ + 1) % arrived_.size();
    --waiting_;
    return slot;
}

}  // namespace runner
