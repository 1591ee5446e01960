#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "runner/report/finished_test.hpp"
#include "runner/run/execution.hpp"
#include "runner/run/selection.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/running_tests.hpp"

namespace runner {

struct TestSlot;

// What a test's thread hands its slot back to, with what every test of the run shares.
class SlotOwner {
  public:
    virtual const ExecutionSettings& execution() const = 0;
    // Null when nothing reads the running tests.
    virtual platform::RunningTests* running() const = 0;
    // From the test's thread, without allocating: the slot's record is ready. Nothing of the
    // slot is used after.
    virtual void send(TestSlot& slot) = 0;

  protected:
    ~SlotOwner() = default;
};

// What a test in flight works with: filled at launch, used by the test's thread, emptied by the
// coordinator once the test is settled, and used again by a later test, so that a launch
// allocates nothing.
struct TestSlot {
    std::size_t index = 0;
    SelectedTest test;
    std::shared_ptr<platform::CaptureBuffer> capture;
    platform::RunningTestTicket ticket;
    FinishedTest record;
    // Where the test thread hands the record to: the slots this one belongs to, unless their
    // user hands them another owner.
    SlotOwner* owner = nullptr;
    // Set at launch.
    std::chrono::steady_clock::time_point started;
    // Set by the coordinator when it abandoned the test: its thread runs on and may still hand
    // in a record, which nobody reads, so the slot is never used again.
    bool abandoned = false;
};

// A fixed number of slots, and the queue through which test threads hand in the slots whose
// record is ready. Many test threads send, the coordinating thread does everything else.
class TestSlots final : public SlotOwner {
  public:
    TestSlots(std::size_t count, ExecutionSettings execution,
              std::shared_ptr<platform::RunningTests> running);
    TestSlots(const TestSlots&) = delete;
    TestSlots& operator=(const TestSlots&) = delete;

    // At least one, however many were asked for.
    std::size_t size() const { return slots_.size(); }
    const ExecutionSettings& execution() const override { return execution_; }
    TestSlot& slot(std::size_t index) { return slots_[index]; }
    platform::RunningTests* running() const override { return running_.get(); }

    // A free slot, with a capture buffer of its own. There is one whenever fewer than `count`
    // slots are out.
    TestSlot& claim();
    bool has_free() const { return !free_.empty(); }
    // Claimed and not freed since.
    bool is_out(const TestSlot& slot) const;
    // Back to the free slots; only once the test's thread no longer uses it.
    void free(TestSlot& slot);
    // The slot out for the test of this sequence number and not abandoned, or null.
    TestSlot* in_flight(std::size_t sequence);

    // From any thread, without allocating: the slot's record is ready. Wakes the coordinator.
    void send(TestSlot& slot) override;
    // The next slot whose record is ready. Null when none came before the deadline (no
    // deadline when absent), or when a signal from outside asks the run to end.
    TestSlot* receive_until(std::optional<std::chrono::steady_clock::time_point> deadline);
    // Without waiting: null when none is ready.
    TestSlot* try_receive();

  private:
    TestSlot& take_front();

    const ExecutionSettings execution_;
    const std::shared_ptr<platform::RunningTests> running_;
    std::vector<TestSlot> slots_;
    std::vector<std::size_t> free_;

    std::mutex mutex_;
    // A ring of slot indices; never fuller than the number of slots.
    std::vector<std::size_t> arrived_;
    std::size_t first_ = 0;
    std::size_t waiting_ = 0;
};

}  // namespace runner
