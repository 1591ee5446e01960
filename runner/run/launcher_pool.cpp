#include "runner/run/launcher_pool.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/monotonic_clock.hpp"
#include "runner/hard_end/coordinator_wake.hpp"
#include "runner/hard_end/outside_signals.hpp"
#include "runner/run/abandoned_test.hpp"
#include "runner/run/outcome.hpp"
#include "runner/run/slot_body.hpp"
#include "runner/run/time_limit.hpp"
#include "runner/runtime/panic.hpp"

namespace runner {
namespace {

// A slot's progress, which its launcher waits on: the test's thread sets ENDED when the record
// is in the slot, the coordinator ABANDONED when it gave up on the test.
constexpr unsigned ENDED = 1;
constexpr unsigned ABANDONED = 2;

// The launchers' name in panic reports.
constexpr std::string_view LAUNCHER_NAME = "test launcher";

}  // namespace

bool runs_alone(const SelectedTest& test, bool force_ignore) {
    return test.entry->exclusive && !test.ignore && !force_ignore;
}

std::size_t launcher_pool_slots(std::size_t thread_count, std::size_t test_count) {
    const std::size_t in_flight = std::min(thread_count, test_count);
    return 2 * in_flight + std::min(abandon_limit(thread_count), test_count);
}

// Everything that the launchers, the coordinator and the tests' threads share. Test threads
// only send; the rest is read and changed under the mutex, but for a slot's thread, which only
// its launcher touches, its progress, which is atomic, and the two rings through which the
// coordinator takes the events and gives slots back without the mutex.
struct LauncherPool::Shared final : SlotOwner {
    Shared(const std::vector<SelectedTest>& selection, LaunchSettings launch,
           std::size_t thread_count, bool stop_at_failure,
           std::optional<std::chrono::seconds> run_limit)
        : tests(selection),
          settings(std::move(launch)),
          fail_fast(stop_at_failure),
          test_timeout(run_limit),
          may_abandon(abandon_limit(thread_count)),
          in_flight_limit(std::min(thread_count, selection.size())),
          slots(launcher_pool_slots(thread_count, selection.size()), settings.execution,
                settings.running),
          progress(std::make_unique<std::atomic<unsigned>[]>(slots.size())),
          lanes(slots.size()),
          events(std::make_unique<LaunchEvent[]>(event_capacity())),
          returned(std::make_unique<std::size_t[]>(slots.size())) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            slots.slot(i).owner = this;
            // Made here, so that a launch on a launcher allocates nothing.
            slots.slot(i).capture = std::make_shared<platform::CaptureBuffer>();
        }
    }

    const ExecutionSettings& execution() const override { return settings.execution; }
    platform::RunningTests* running() const override { return settings.running.get(); }
    void send(TestSlot& slot) override {
        std::atomic<unsigned>& state = progress[slot.index];
        state.fetch_or(ENDED);
        state.notify_all();
    }

    // Every slot can have its started, run_here and finished events waiting at once.
    std::size_t event_capacity() const { return 3 * slots.size(); }

    // Under the mutex, which orders the events; the coordinator reads them without it. A start
    // wakes no coordinator: it needs the event only for the test's deadlines, which count from
    // the deal, and it looks at the events at least once a slice of its wait; it takes the
    // start with the test's end, or with the next event that does wake it. The first event
    // that finds the coordinator asleep wakes it, once the poster lets go of the mutex
    // (unlock_and_send_wake).
    void post(LaunchEvent::Kind kind, TestSlot& slot) {
        const std::size_t written = events_written.load(std::memory_order_relaxed);
        if (written - events_read.load(std::memory_order_acquire) >= event_capacity()) {
            platform::fatal_panic("internal error: more launch events than room for them");
        }
        events[written % event_capacity()] = LaunchEvent{kind, &slot, lanes[slot.index].test};
        // Sequentially consistent with the coordinator's coordinator_asleep: either it sees
        // this event before it sleeps, or this poster sees it asleep.
        events_written.store(written + 1);
        if (kind != LaunchEvent::Kind::started && coordinator_asleep.exchange(false)) {
            wake_pending = true;
        }
    }
    // Lets go of the mutex and wakes the coordinator when an event asked for it.
    void unlock_and_send_wake(std::unique_lock<std::mutex>& lock) {
        const bool wake = std::exchange(wake_pending, false);
        lock.unlock();
        if (wake) {
            platform::wake_coordinator();
        }
    }
    // The same while holding the mutex: before a launcher waits, and after a rare post.
    void send_wake() {
        if (std::exchange(wake_pending, false)) {
            platform::wake_coordinator();
        }
    }
    // The coordinator's: the events posted since it last took them, appended in order.
    bool take_events(std::vector<LaunchEvent>& taken) {
        const std::size_t written = events_written.load();
        std::size_t read = events_read.load(std::memory_order_relaxed);
        if (read == written) {
            return false;
        }
        for (; read != written; ++read) {
            taken.push_back(events[read % event_capacity()]);
        }
        events_read.store(read, std::memory_order_release);
        return true;
    }
    // The coordinator's: a settled slot goes back to the launchers without their mutex; the
    // next one to deal frees it (free_returned).
    void give_back(TestSlot& slot) {
        const std::size_t written = returned_written.load(std::memory_order_relaxed);
        returned[written % slots.size()] = slot.index;
        returned_written.store(written + 1);
        returned_since_wait = true;
    }
    // Under the mutex: frees the slots that the coordinator gave back; how many.
    std::size_t free_returned() {
        const std::size_t written = returned_written.load();
        const std::size_t count = written - returned_read;
        for (; returned_read != written; ++returned_read) {
            slots.free(slots.slot(returned[returned_read % slots.size()]));
        }
        return count;
    }
    // The coordinator's, after it gave slots back: launchers that wait for one are woken. The
    // mutex, taken and let go, makes sure that a launcher that looked for a free slot before
    // the slots came back is waiting by now, so that the wake reaches it.
    void wake_launchers_after_give_back() {
        if (!std::exchange(returned_since_wait, false) || launchers_waiting.load() == 0) {
            return;
        }
        { const std::lock_guard lock(mutex); }
        launchers_wake.notify_all();
    }
    void wake_waiting_launchers() {
        if (launchers_waiting.load(std::memory_order_relaxed) > 0) {
            launchers_wake.notify_all();
        }
    }

    // The next test to launch for `launcher`, in a slot, its start told to the coordinator:
    // first the tests dealt at the start, then the selection's next. Null once no test is left
    // for the launchers. Under the mutex.
    TestSlot* take(std::size_t launcher, std::unique_lock<std::mutex>& lock) {
        while (!dealing && !stopped) {
            wait_as_launcher(lock);
        }
        while (first_unclaimed < dealt_first.size()) {
            TestSlot* slot = dealt_first[first_unclaimed++];
            if (!slot->abandoned) {
                lanes[slot->index].launcher = launcher;
                return slot;
            }
        }
        return deal(launcher, lock, true);
    }

    // Returns at once when slots came back in the meantime: the caller looks again.
    void wait_as_launcher(std::unique_lock<std::mutex>& lock) {
        // The coordinator may be what this launcher waits for.
        send_wake();
        // Sequentially consistent with the coordinator's give_back: either this launcher sees
        // the slots given back, or the coordinator sees it waiting.
        launchers_waiting.fetch_add(1);
        if (free_returned() == 0) {
            launchers_wake.wait(lock);
        }
        launchers_waiting.fetch_sub(1);
    }

    // The selection's next test in a slot, its start told to the coordinator; ignored tests
    // are reported on the way. Null once no test is left for the launchers, or, without
    // `wait`, when the next one must wait for others to end.
    TestSlot* deal(std::size_t launcher, std::unique_lock<std::mutex>& lock, bool wait) {
        for (;;) {
            // After a signal from outside no test starts.
            if (stopped || abandoned >= may_abandon || next == tests.size() ||
                platform::outside_signal() != 0) {
                return nullptr;
            }
            const SelectedTest& test = tests[next];
            const bool alone = runs_alone(test, settings.force_ignore);
            if (!slots.has_free()) {
                free_returned();
            }
            if (!slots.has_free() || alone_slot || (alone && in_flight > 0)) {
                if (!wait) {
                    return nullptr;
                }
                wait_as_launcher(lock);
                continue;
            }
            ++next;
            TestSlot& slot = slots.claim();
            slot.test = test;
            lanes[slot.index].test = &test;
            slot.started = std::chrono::steady_clock::now();
            progress[slot.index].store(0);
            if (settings.force_ignore || test.ignore) {
                slot.record =
                    FinishedTest{test, test.sequence, outcome::Ignored{}, std::nullopt, {}};
                progress[slot.index].store(ENDED);
                post(LaunchEvent::Kind::started, slot);
                post(LaunchEvent::Kind::finished, slot);
                continue;
            }
            if (settings.running) {
                // Claimed before the start is told, so that the coordinator reads the ticket.
                slot.ticket = settings.running->claim(test.entry->name, test.sequence,
                                                      platform::monotonic_now_ns(), slot.capture,
                                                      test.entry, true);
            }
            lanes[slot.index].may_time_out = time_limit_for(test, test_timeout).has_value();
            lanes[slot.index].launcher = launcher;
            lanes[slot.index].spawned = false;
            ++in_flight;
            if (alone) {
                alone_slot = slot.index;
            }
            post(LaunchEvent::Kind::started, slot);
            return &slot;
        }
    }

    // The test no longer runs: it counts out of the tests in flight, once.
    void leave_flight(TestSlot& slot) {
        --in_flight;
        if (alone_slot == slot.index) {
            alone_slot.reset();
        }
        wake_waiting_launchers();
    }

    // The record is ready and the thread joined. Under the mutex.
    void finish(TestSlot& slot) {
        if (slot.abandoned) {
            return;
        }
        leave_flight(slot);
        if (fail_fast && is_failure(slot.record.outcome)) {
            stopped = true;
        }
        post(LaunchEvent::Kind::finished, slot);
    }

    // Under the mutex.
    void give_up(TestSlot& slot) {
        slot.abandoned = true;
        ++abandoned;
        leave_flight(slot);
        progress[slot.index].fetch_or(ABANDONED);
        progress[slot.index].notify_all();
    }

    // Starts the slot's test on a thread of its own, or hands it to the coordinator.
    void spawn(TestSlot& slot) {
        Lane& lane = lanes[slot.index];
        auto body = [&slot] { run_in_slot(slot); };
        auto thread = settings.spawn(slot.test.entry->name, platform::min_stack_size(), body);
        lane.spawned = true;
        if (thread) {
            lane.thread = std::move(*thread);
        } else {
            lane.spawn_error = thread.error();
            const std::lock_guard lock(mutex);
            post(LaunchEvent::Kind::run_here, slot);
            send_wake();
        }
    }

    // Runs the slot's test to its end; false when the coordinator gave up on it first.
    bool launch(TestSlot& slot) {
        Lane& lane = lanes[slot.index];
        if (!lane.spawned) {
            spawn(slot);
        }
        std::optional<platform::Thread>& own = lane.thread;
        if (own && !lane.may_time_out) {
            // Nobody gives up on it before the run ends: the join alone waits for its end, so
            // that the launcher wakes once per test. The record is read only after the join.
            const bool panicked = own->join();
            slot.record.outcome = apply_thread_end(std::move(slot.record.outcome), panicked);
            own.reset();
            return true;
        }
        std::atomic<unsigned>& state = progress[slot.index];
        unsigned seen = 0;
        while ((seen = state.load()) == 0) {
            state.wait(0);
        }
        if ((seen & ABANDONED) != 0) {
            // Its thread, if it still runs, is left to it; one that has ended is joined later.
            own.reset();
            return false;
        }
        if (own) {
            const bool panicked = own->join();
            slot.record.outcome = apply_thread_end(std::move(slot.record.outcome), panicked);
            own.reset();
        }
        return true;
    }

    // A test's end and the next test's deal take one hold of the mutex.
    void launcher_main(std::size_t launcher) {
        std::unique_lock lock(mutex);
        while (TestSlot* slot = take(launcher, lock)) {
            unlock_and_send_wake(lock);
            const bool ended = launch(*slot);
            lock.lock();
            if (ended) {
                finish(*slot);
            }
        }
        unlock_and_send_wake(lock);
    }

    // What the launcher of a slot keeps of its test: written when the test is dealt, then used
    // by that launcher only.
    struct Lane {
        std::optional<platform::Thread> thread;
        platform::SpawnError spawn_error;
        // The test in the selection.
        const SelectedTest* test = nullptr;
        // It has a time limit, past which the coordinator gives up on it.
        bool may_time_out = false;
        // The number of the launcher that took it; NO_LAUNCHER before one did.
        std::size_t launcher = 0;
        // Its thread was started, or the test handed to the coordinator.
        bool spawned = false;
    };
    static constexpr std::size_t NO_LAUNCHER = static_cast<std::size_t>(-1);

    // Read only while the pool has not stopped: the run goes once it has.
    const std::vector<SelectedTest>& tests;
    const LaunchSettings settings;
    const bool fail_fast;
    const std::optional<std::chrono::seconds> test_timeout;
    const std::size_t may_abandon;
    const std::size_t in_flight_limit;
    TestSlots slots;
    const std::unique_ptr<std::atomic<unsigned>[]> progress;
    // By slot index.
    std::vector<Lane> lanes;

    // A ring of event_capacity() events: written under the mutex, read by the coordinator.
    const std::unique_ptr<LaunchEvent[]> events;
    std::atomic<std::size_t> events_written{0};
    std::atomic<std::size_t> events_read{0};
    // The coordinator sleeps until an event that wakes it comes.
    std::atomic<bool> coordinator_asleep{false};
    // A ring of slot indices, as many as slots: the slots the coordinator settled, written by
    // it, freed under the mutex.
    const std::unique_ptr<std::size_t[]> returned;
    std::atomic<std::size_t> returned_written{0};
    std::size_t returned_read = 0;
    // The coordinator's: it gave slots back since it last woke waiting launchers.
    bool returned_since_wait = false;

    mutable std::mutex mutex;
    std::condition_variable launchers_wake;
    // The selection's tests dealt so far: the next one to deal.
    std::size_t next = 0;
    std::size_t in_flight = 0;
    std::optional<std::size_t> alone_slot;
    std::size_t abandoned = 0;
    std::atomic<std::size_t> launchers_waiting{0};
    // An event that wakes the coordinator was posted while it slept; the wake is not sent yet.
    bool wake_pending = false;
    // The tests dealt and started by the coordinator before the launchers go, as many as run
    // at once, as one coordinator would start them; the launchers take them first.
    std::vector<TestSlot*> dealt_first;
    std::size_t first_unclaimed = 0;
    // The launchers may take tests.
    bool dealing = false;
    // No test starts any more: fail fast, or the pool goes.
    bool stopped = false;
};

LauncherPool::LauncherPool(const std::vector<SelectedTest>& tests, LaunchSettings settings,
                           std::size_t thread_count, bool fail_fast,
                           std::optional<std::chrono::seconds> test_timeout)
    : shared_(std::make_shared<Shared>(tests, std::move(settings), thread_count, fail_fast,
                                       test_timeout)) {}

LauncherPool::~LauncherPool() {
    // The tests still out are left to run on. Their launchers go without waiting for them, but
    // for one that joins its test's thread: it is left to end when the test does, and finds the
    // pool stopped.
    bool leaves_tests = false;
    std::vector<bool> joining(launchers_.size());
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->free_returned();
        shared_->stopped = true;
        leaves_tests = shared_->abandoned > 0;
        for (std::size_t i = 0; i < shared_->slots.size(); ++i) {
            TestSlot& slot = shared_->slots.slot(i);
            if (!shared_->slots.is_out(slot)) {
                continue;
            }
            // Also for a test given up on at a signal from outside, which has no time limit.
            const Shared::Lane& lane = shared_->lanes[i];
            if (lane.launcher != Shared::NO_LAUNCHER && !lane.may_time_out &&
                (shared_->progress[i].load() & ENDED) == 0) {
                joining[lane.launcher] = true;
            }
            if (slot.abandoned) {
                continue;
            }
            slot.abandoned = true;
            shared_->progress[i].fetch_or(ABANDONED);
            shared_->progress[i].notify_all();
            leaves_tests = true;
        }
        shared_->launchers_wake.notify_all();
    }
    for (std::size_t i = 0; i < launchers_.size(); ++i) {
        if (!joining[i]) {
            launchers_[i].join();
        }
    }
    if (leaves_tests) {
        keep_for_abandoned_tests(shared_);
    }
}

bool LauncherPool::start() {
    Shared& shared = *shared_;
    launchers_.reserve(shared.in_flight_limit);
    for (std::size_t i = 0; i < shared.in_flight_limit; ++i) {
        auto launcher = platform::spawn_thread_static_name(
            LAUNCHER_NAME, platform::min_stack_size(), [&shared, i] { shared.launcher_main(i); });
        if (!launcher) {
            break;
        }
        launchers_.push_back(std::move(*launcher));
    }
    if (launchers_.empty()) {
        return false;
    }
    // The first tests start from here, together, before any could fail: with fail fast as
    // without, they run whatever the first of them does.
    {
        std::unique_lock lock(shared.mutex);
        shared.dealt_first.reserve(shared.in_flight_limit);
        while (shared.dealt_first.size() < shared.in_flight_limit) {
            TestSlot* slot = shared.deal(Shared::NO_LAUNCHER, lock, false);
            if (slot == nullptr) {
                break;
            }
            shared.dealt_first.push_back(slot);
        }
    }
    for (TestSlot* slot : shared.dealt_first) {
        shared.spawn(*slot);
    }
    const std::lock_guard lock(shared.mutex);
    shared.dealing = true;
    shared.launchers_wake.notify_all();
    return true;
}

void LauncherPool::wait_events(std::optional<std::chrono::steady_clock::time_point> deadline,
                               std::vector<LaunchEvent>& events) {
    events.clear();
    Shared& shared = *shared_;
    shared.wake_launchers_after_give_back();
    // A signal from outside posts the coordinator's wake too. The wait is cut in slices all the
    // same: a start wakes no coordinator, and a wake may have been taken by an earlier wait.
    constexpr auto SLICE = std::chrono::milliseconds(50);
    for (;;) {
        if (shared.take_events(events) || platform::outside_signal() != 0) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (deadline && *deadline <= now) {
            return;
        }
        shared.coordinator_asleep.store(true);
        if (shared.take_events(events)) {
            shared.coordinator_asleep.store(false);
            return;
        }
        platform::wait_for_coordinator_wake(deadline ? std::min(*deadline, now + SLICE)
                                                     : now + SLICE);
        shared.coordinator_asleep.store(false);
    }
}

std::size_t LauncherPool::event_capacity() const {
    return shared_->event_capacity();
}

void LauncherPool::run_here(TestSlot& slot) {
    const platform::SpawnError& error = shared_->lanes[slot.index].spawn_error;
    if (!error.would_block) {
        platform::fatal_panic("failed to spawn thread to run test: " + error.describe());
    }
    run_in_slot(slot);
}

FinishedTest LauncherPool::settle(TestSlot& slot) {
    FinishedTest finished = std::move(slot.record);
    if (shared_->settings.running && slot.ticket.valid()) {
        shared_->settings.running->release(slot.ticket);
    }
    shared_->give_back(slot);
    return finished;
}

FinishedTest LauncherPool::abandon(std::size_t sequence, std::string message) {
    TestSlot* slot = nullptr;
    {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->free_returned() > 0) {
            shared_->wake_waiting_launchers();
        }
        slot = shared_->slots.in_flight(sequence);
        if (slot == nullptr) {
            platform::fatal_panic("internal error: no test in flight to give up on");
        }
        shared_->give_up(*slot);
    }
    return given_up_record(*slot, std::move(message), shared_->settings.execution);
}

platform::RunningTestTicket LauncherPool::given_up_ticket(std::size_t sequence) const {
    const std::lock_guard lock(shared_->mutex);
    for (std::size_t i = 0; i < shared_->slots.size(); ++i) {
        const TestSlot& slot = shared_->slots.slot(i);
        if (slot.abandoned && slot.test.sequence == sequence) {
            return slot.ticket;
        }
    }
    return {};
}

std::size_t LauncherPool::abandoned() const {
    return shared_->abandoned;
}

std::optional<std::size_t> LauncherPool::dealt_when_stopped() const {
    // Only the coordinator gives up on tests: it reads its own count without the mutex.
    if (shared_->abandoned < shared_->may_abandon) {
        return std::nullopt;
    }
    const std::lock_guard lock(shared_->mutex);
    return shared_->next;
}

}  // namespace runner
