/*
 * Holds a fixed table of slots for running tests, claimed and released under a lock but readable
 * without it. claim returns a ticket with the slot's index and generation, and later calls compare
 * that generation, so a ticket from an earlier claim finds nothing. The generation is odd while a
 * slot is being rewritten and even once it is stable. A progress word in the slot settles whether
 * a failure came before the test's end. The published table and each thread's current ticket are
 * kept here too.
 */
#include "runner/runtime/running_tests.hpp"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr std::string_view CUT_MARK = "...";

std::mutex published_mutex;
// Every table ever published, so that a reader holding an old pointer never sees it freed.
std::vector<std::shared_ptr<RunningTests>>* published_tables = nullptr;
std::atomic<RunningTests*> published{nullptr};

constinit thread_local RunningTestTicket current_ticket{};

}  // namespace

// A capacity of 0 is raised to 1, so the table has at least one slot.
RunningTests::RunningTests(std::size_t capacity)
    : slots_(std::make_unique<Slot[]>(std::max<std::size_t>(capacity, 1))),
      capacity_(std::max<std::size_t>(capacity, 1)) {}

RunningTestTicket RunningTests::claim(std::string_view name, std::size_t sequence,
                                      std::int64_t started_ns,
                                      std::shared_ptr<CaptureBuffer> capture, const void* detail,
                                      bool announced_later) {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < capacity_; ++i) {
        Slot& slot = slots_[i];
        if (slot.occupied.load()) {
            continue;
        }
        // Makes the generation odd before any field changes, so lock-free readers drop what they
        // read meanwhile. A slot at 4 goes to 5 here and to 6 at the end, and 6 is what the ticket
        // carries.
        const std::uint64_t writing = slot.generation.load() + 1;
        slot.generation.store(writing);
        std::size_t length = std::min(name.size(), NAME_CAPACITY);
        std::memcpy(slot.name, name.data(), length);
        // The mark overwrites the last three bytes of the cut name, so the stored length stays
        // NAME_CAPACITY.
        if (name.size() > NAME_CAPACITY) {
            std::memcpy(slot.name + NAME_CAPACITY - CUT_MARK.size(), CUT_MARK.data(),
                        CUT_MARK.size());
        }
        slot.name_length.store(length);
        slot.sequence.store(sequence);
        slot.started_ns.store(started_ns);
        // Lock-free readers use this raw pointer while capture_owner keeps the buffer alive. It
        // must be taken before the move below empties `capture`.
        slot.capture.store(capture.get());
        slot.capture_owner = std::move(capture);
        // The claim's final generation sits above the flag bits, with ENDED and FAILED clear. With
        // both in one word, set_progress can check the claim and set a flag in a single atomic
        // step.
        slot.progress.store((writing + 1) << PROGRESS_BITS);
        slot.detail.store(detail);
        slot.awaiting_announcement.store(announced_later);
        slot.reported.store(false);
        slot.failed_expectations = 0;
        slot.occupied.store(true);
        slot.generation.store(writing + 1);
        return RunningTestTicket{this, i, writing + 1, name};
    }
    // All slots are taken: the caller gets an empty ticket and has to go on without a slot.
    return {};
}

// The caller holds mutex_. The generation moves on by two, for example from 6 through 7 to 8,
// which makes the tickets of the old claim stale.
void RunningTests::release_slot(Slot& slot) {
    const std::uint64_t writing = slot.generation.load() + 1;
    slot.generation.store(writing);
    slot.occupied.store(false);
    slot.capture.store(nullptr);
    // Late failures of the claim that goes find it gone.
    slot.progress.store(((writing + 1) << PROGRESS_BITS) | ENDED);
    slot.generation.store(writing + 1);
    // Dropped after the slot reads as free, so that no lock-free reader can still reach it.
    slot.capture_owner.reset();
}

void RunningTests::release(const RunningTestTicket& ticket) {
    const std::lock_guard lock(mutex_);
    if (ticket.table != this || ticket.slot >= capacity_) {
        return;
    }
    Slot& slot = slots_[ticket.slot];
    // A second release, or one that follows release_all, finds another generation and does
    // nothing, even when a new test has claimed the slot.
    if (slot.generation.load() == ticket.generation) {
        release_slot(slot);
    }
}

void RunningTests::release_all() {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < capacity_; ++i) {
        if (slots_[i].occupied.load()) {
            release_slot(slots_[i]);
        }
    }
}

// Sets one flag for the ticket's claim and returns the word as it was before, or nothing when the
// claim is gone. Setting a flag twice is harmless, and the result shows that it was already set.
std::optional<std::uint64_t> RunningTests::set_progress(const RunningTestTicket& ticket,
                                                        std::uint64_t bit) const noexcept {
    if (ticket.table != this || ticket.slot >= capacity_) {
        return std::nullopt;
    }
    std::atomic<std::uint64_t>& progress = slots_[ticket.slot].progress;
    const std::uint64_t claim = ticket.generation << PROGRESS_BITS;
    std::uint64_t seen = progress.load();
    do {
        // A failed exchange reloads `seen`, so the claim is checked anew on each turn. When fail
        // and mark_ended meet, one of them comes first and the other sees its flag: either
        // mark_ended returns true, or fail returns false. A failure is thus not lost between the
        // two.
        if ((seen & ~(ENDED | FAILED)) != claim) {
            return std::nullopt;
        }
    } while (!progress.compare_exchange_weak(seen, seen | bit));
    return seen;
}

// True when a failure was marked before the end, which the caller then has to take into the test's
// result.
bool RunningTests::mark_ended(const RunningTestTicket& ticket) noexcept {
    const std::optional<std::uint64_t> before = set_progress(ticket, ENDED);
    return before && (*before & FAILED) != 0;
}

void RunningTests::mark_announced(const RunningTestTicket& ticket) const noexcept {
    if (ticket.table != this || ticket.slot >= capacity_) {
        return;
    }
    const Slot& slot = slots_[ticket.slot];
    if (slot.generation.load() == ticket.generation) {
        slot.awaiting_announcement.store(false);
    }
}

// False when the test has ended or its claim is gone: the failure came too late for this test, and
// the caller must account for it elsewhere.
bool RunningTests::fail(const RunningTestTicket& ticket) const noexcept {
    const std::optional<std::uint64_t> before = set_progress(ticket, FAILED);
    return before && (*before & ENDED) == 0;
}

// Looks at the claim and not at ENDED, so a failure still counts between mark_ended and release.
// The counter is a plain number, which is why this and failed_expectations take the lock.
bool RunningTests::count_failed_expectation(const RunningTestTicket& ticket) const {
    const std::lock_guard lock(mutex_);
    if (ticket.table != this || ticket.slot >= capacity_) {
        return false;
    }
    Slot& slot = slots_[ticket.slot];
    if (slot.generation.load() != ticket.generation || !slot.occupied.load()) {
        return false;
    }
    ++slot.failed_expectations;
    return true;
}

std::size_t RunningTests::failed_expectations(const RunningTestTicket& ticket) const {
    const std::lock_guard lock(mutex_);
    if (ticket.table != this || ticket.slot >= capacity_) {
        return 0;
    }
    const Slot& slot = slots_[ticket.slot];
    return slot.generation.load() == ticket.generation ? slot.failed_expectations : 0;
}

// Makes one attempt and never waits for a writer. An odd generation, or one that changed during
// the reads, gives a default Stable; the callers treat generation 0 as no match.
RunningTests::Stable RunningTests::read_stable(const Slot& slot) const noexcept {
    const std::uint64_t before = slot.generation.load();
    if (before % 2 != 0) {
        return {};
    }
    Stable state;
    state.running = slot.occupied.load() && (slot.progress.load() & ENDED) == 0;
    state.sequence = slot.sequence.load();
    state.generation = before;
    if (slot.generation.load() != before) {
        return {};
    }
    return state;
}

std::vector<RunningTestView> RunningTests::snapshot() const {
    std::vector<RunningTestView> running;
    // Keeps claim and release out, so the name bytes and capture_owner can be read without
    // checking the generation again. ENDED can still be set meanwhile, so a listed test may have
    // just ended.
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < capacity_; ++i) {
        const Slot& slot = slots_[i];
        if (!slot.occupied.load() || (slot.progress.load() & ENDED) != 0) {
            continue;
        }
        running.push_back(RunningTestView{
            .ticket = RunningTestTicket{this, i, slot.generation.load(), {}},
            .sequence = slot.sequence.load(),
            .name = std::string(slot.name, slot.name_length.load()),
            .started_ns = slot.started_ns.load(),
            .capture = slot.capture_owner,
        });
    }
    // Slots are reused in any order, so their index says nothing about the order of the tests.
    std::sort(running.begin(), running.end(),
              [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
    return running;
}

// Stays true for a test that has ended but still holds its slot, where is_running is already
// false.
bool RunningTests::is_current(const RunningTestTicket& ticket) const noexcept {
    if (ticket.table != this || ticket.slot >= capacity_) {
        return false;
    }
    const Stable state = read_stable(slots_[ticket.slot]);
    return state.generation == ticket.generation && state.generation != 0;
}

bool RunningTests::is_running(const RunningTestTicket& ticket) const noexcept {
    if (ticket.table != this || ticket.slot >= capacity_) {
        return false;
    }
    const Stable state = read_stable(slots_[ticket.slot]);
    return state.running && state.generation == ticket.generation && state.generation != 0;
}

// Copies as much of the name as fits, without a terminating zero, and returns the number of bytes.
// When the generation changed during the copy, `out` may hold parts of another name, and the
// result 0 tells the caller to ignore them.
std::size_t RunningTests::copy_name(const RunningTestTicket& ticket,
                                    std::span<char> out) const noexcept {
    if (ticket.table != this || ticket.slot >= capacity_) {
        return 0;
    }
    const Slot& slot = slots_[ticket.slot];
    if (slot.generation.load() != ticket.generation) {
        return 0;
    }
    const std::size_t length = std::min(slot.name_length.load(), out.size());
    std::memcpy(out.data(), slot.name, length);
    return slot.generation.load() == ticket.generation ? length : 0;
}

// Accepts a value only when the generation matches the ticket both before and after the load.
// Otherwise the result is T{}, so a caller cannot tell a stale ticket from a stored false, null or
// 0.
template <typename T>
T RunningTests::read_field(const RunningTestTicket& ticket,
                           const std::atomic<T> Slot::*field) const noexcept {
    if (ticket.table != this || ticket.slot >= capacity_) {
        return T{};
    }
    const Slot& slot = slots_[ticket.slot];
    if (slot.generation.load() != ticket.generation) {
        return T{};
    }
    const T value = (slot.*field).load();
    return slot.generation.load() == ticket.generation ? value : T{};
}

void RunningTests::mark_reported(const RunningTestTicket& ticket) const noexcept {
    // For an abandoned test, whose slot stays claimed until the run ends: the generation
    // cannot change meanwhile.
    if (ticket.table == this && ticket.slot < capacity_ &&
        slots_[ticket.slot].generation.load() == ticket.generation) {
        slots_[ticket.slot].reported.store(true);
    }
}

bool RunningTests::is_reported(const RunningTestTicket& ticket) const noexcept {
    return read_field(ticket, &Slot::reported);
}

// The pointer carries no ownership: the table keeps the buffer alive only while the slot stays
// claimed.
const CaptureBuffer* RunningTests::capture_of(const RunningTestTicket& ticket) const noexcept {
    return read_field(ticket, &Slot::capture);
}

const void* RunningTests::detail_of(const RunningTestTicket& ticket) const noexcept {
    return read_field(ticket, &Slot::detail);
}

bool RunningTests::awaits_announcement(const RunningTestTicket& ticket) const noexcept {
    return read_field(ticket, &Slot::awaiting_announcement);
}

std::int64_t RunningTests::started_ns_of(const RunningTestTicket& ticket) const noexcept {
    return read_field(ticket, &Slot::started_ns);
}

void publish_running_tests(std::shared_ptr<RunningTests> table) {
    // Orders the publishers only; published_running_tests loads the pointer without this lock.
    const std::lock_guard lock(published_mutex);
    if (published_tables == nullptr) {
        // Never destroyed: exit handlers may read the table after static destructors ran.
        published_tables = new std::vector<std::shared_ptr<RunningTests>>();
    }
    published.store(table.get());
    published_tables->push_back(std::move(table));
}

RunningTests* published_running_tests() noexcept {
    return published.load();
}

// Applies to the calling thread alone. A new thread has an empty ticket until this is called on
// it, as run_foreign_thread does for the threads that a test creates.
void set_current_test(const RunningTestTicket& ticket) noexcept {
    current_ticket = ticket;
}

RunningTestTicket current_test() noexcept {
    return current_ticket;
}

}  // namespace platform
