#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runner/runtime/capture.hpp"

namespace platform {

class RunningTests;

// One claim of a slot. It goes stale when the slot is released, so a thread that outlives its
// test is no longer taken for that test, even after the slot has been given to another one.
struct RunningTestTicket {
    const RunningTests* table = nullptr;
    std::size_t slot = 0;
    std::uint64_t generation = 0;
    // The text that claim() was given, kept by the caller for as long as any thread holds the
    // ticket (a test's name in the test table): the name that the test's threads go by.
    std::string_view name;

    bool valid() const { return table != nullptr; }
};

// A running test as a reader outside signal handlers sees it.
struct RunningTestView {
    RunningTestTicket ticket;
    std::size_t sequence = 0;
    std::string name;
    // Monotonic clock, nanoseconds.
    std::int64_t started_ns = 0;
    std::shared_ptr<CaptureBuffer> capture;
};

// The tests running now, in a table of slots fixed at construction, so that a signal handler
// or an exit handler can read it without allocating and without waiting for a lock. The
// coordinating thread claims a slot when it launches a test and releases it when it has handled
// the test's record.
class RunningTests {
  public:
    // Names longer than this are kept cut short, ending in "...".
    static constexpr std::size_t NAME_CAPACITY = 1024;

    explicit RunningTests(std::size_t capacity);
    RunningTests(const RunningTests&) = delete;
    RunningTests& operator=(const RunningTests&) = delete;

    // An invalid ticket when every slot is taken: the test then runs without a slot. The
    // ticket refers to `name`, which must outlive every thread that holds it. `detail` is the
    // claimer's own, handed back by detail_of (the runner's: the test's descriptor). With
    // `announced_later` the test may run before the report has told of its start, until
    // mark_announced.
    RunningTestTicket claim(std::string_view name, std::size_t sequence, std::int64_t started_ns,
                            std::shared_ptr<CaptureBuffer> capture, const void* detail = nullptr,
                            bool announced_later = false);
    void release(const RunningTestTicket& ticket);
    void release_all();

    // Called from the test's own thread once its function has returned: a test waiting only
    // for the coordinator to take its record no longer counts as running. True when a thread of
    // the test failed it (fail) while it ran.
    bool mark_ended(const RunningTestTicket& ticket) noexcept;

    // The report has told of the test's start; called while the report gate is held, so that a
    // hard end sees the start told or not told, never half of it.
    void mark_announced(const RunningTestTicket& ticket) const noexcept;
    // The coordinator has put the ticket's test in the report already (an abandoned test whose
    // thread runs on): a hard end names it but reports it no more. Nothing for a stale ticket.
    void mark_reported(const RunningTestTicket& ticket) const noexcept;

    // From any thread, also a signal handler: fails the ticket's test if it is still running.
    // False when it has ended (or the ticket is stale), so that the failure counts for nobody.
    bool fail(const RunningTestTicket& ticket) const noexcept;

    // A failed expectation of the ticket's test, from any of its threads: false, counting
    // nothing, when the ticket is stale. The count starts at 0 when the slot is claimed.
    bool count_failed_expectation(const RunningTestTicket& ticket) const;
    std::size_t failed_expectations(const RunningTestTicket& ticket) const;

    // The tests that are running, in launch order.
    std::vector<RunningTestView> snapshot() const;

    // Async-signal-safe readers. They never wait: a slot that is being written at that moment
    // reads as free.
    bool is_current(const RunningTestTicket& ticket) const noexcept;
    // Current, and the test's function has not returned yet.
    bool is_running(const RunningTestTicket& ticket) const noexcept;
    // The name of the ticket's test into `out`; its length, or 0 when the ticket is stale.
    std::size_t copy_name(const RunningTestTicket& ticket, std::span<char> out) const noexcept;
    const CaptureBuffer* capture_of(const RunningTestTicket& ticket) const noexcept;
    const void* detail_of(const RunningTestTicket& ticket) const noexcept;
    // True while a test claimed with `announced_later` has not been marked announced.
    bool awaits_announcement(const RunningTestTicket& ticket) const noexcept;
    bool is_reported(const RunningTestTicket& ticket) const noexcept;
    // The start, monotonic clock in nanoseconds; 0 when the ticket is stale.
    std::int64_t started_ns_of(const RunningTestTicket& ticket) const noexcept;
    // Calls visit(ticket) for every running test, in launch order.
    template <typename Visit>
    void visit(Visit&& visit) const noexcept;
    // Calls visit(name) for every running test, in launch order.
    template <typename Visit>
    void visit_names(Visit&& visit) const noexcept;

  private:
    struct Slot {
        // Odd while the coordinator writes the slot; changes on every claim and release.
        std::atomic<std::uint64_t> generation{0};
        // The claim's generation above the ENDED and FAILED bits: one word, so that a failure
        // from another thread and the test's end are ordered and exactly one of them sees the
        // other, and a failure for a claim that is gone never lands on the next one.
        mutable std::atomic<std::uint64_t> progress{0};
        // Atomic so that a lock-free reader never reads a torn value; the generation read
        // before and after tells whether the values belong together. Every access is
        // sequentially consistent, which orders them without fences.
        std::atomic<bool> occupied{false};
        std::atomic<std::size_t> sequence{0};
        std::atomic<std::int64_t> started_ns{0};
        std::atomic<std::size_t> name_length{0};
        char name[NAME_CAPACITY];
        std::atomic<const CaptureBuffer*> capture{nullptr};
        // Counted and read under the table's lock, so that a count never lands on the slot's
        // next test.
        std::size_t failed_expectations = 0;
        std::atomic<const void*> detail{nullptr};
        mutable std::atomic<bool> awaiting_announcement{false};
        mutable std::atomic<bool> reported{false};
        // Keeps the buffer alive for readers that copy it out under the lock.
        std::shared_ptr<CaptureBuffer> capture_owner;
    };

    struct Stable {
        bool running = false;
        std::size_t sequence = 0;
        std::uint64_t generation = 0;
    };
    static constexpr std::uint64_t ENDED = 1;
    static constexpr std::uint64_t FAILED = 2;
    static constexpr unsigned PROGRESS_BITS = 2;

    // Sets `bit` in the slot's progress when it still belongs to the ticket's claim; the
    // progress before, or nothing when the claim is gone.
    std::optional<std::uint64_t> set_progress(const RunningTestTicket& ticket,
                                              std::uint64_t bit) const noexcept;

    Stable read_stable(const Slot& slot) const noexcept;
    // A field of the ticket's slot, or the zero value when the ticket is stale.
    template <typename T>
    T read_field(const RunningTestTicket& ticket, const std::atomic<T> Slot::*field) const noexcept;
    void release_slot(Slot& slot);

    mutable std::mutex mutex_;
    std::unique_ptr<Slot[]> slots_;
    std::size_t capacity_;
};

// The table that the process's crash and exit reports read; null before any run. Published by
// the coordinator before it launches tests; a table handed over stays alive for the process.
void publish_running_tests(std::shared_ptr<RunningTests> table);
RunningTests* published_running_tests() noexcept;

// The test that the current thread works for: set on a test's thread, inherited by the threads
// that it starts through spawn_thread.
void set_current_test(const RunningTestTicket& ticket) noexcept;
RunningTestTicket current_test() noexcept;

template <typename Visit>
void RunningTests::visit(Visit&& visit) const noexcept {
    // Repeated selection of the smallest sequence above the last one: no allocation, and the
    // table is small.
    bool have_last = false;
    std::size_t last = 0;
    for (;;) {
        const Slot* next = nullptr;
        Stable next_state;
        for (std::size_t i = 0; i < capacity_; ++i) {
            const Stable state = read_stable(slots_[i]);
            if (!state.running || (have_last && state.sequence <= last)) {
                continue;
            }
            if (next == nullptr || state.sequence < next_state.sequence) {
                next = &slots_[i];
                next_state = state;
            }
        }
        if (next == nullptr) {
            return;
        }
        visit(RunningTestTicket{
            this, static_cast<std::size_t>(next - slots_.get()), next_state.generation, {}});
        have_last = true;
        last = next_state.sequence;
    }
}

template <typename Visit>
void RunningTests::visit_names(Visit&& visit_name) const noexcept {
    visit([&](const RunningTestTicket& ticket) {
        char name[NAME_CAPACITY];
        const std::size_t length = copy_name(ticket, name);
        if (length > 0) {
            visit_name(std::string_view(name, length));
        }
    });
}

}  // namespace platform
