#include "runner/run/launcher_pool.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/condition_variable.hpp"
#include "platform/mutex.hpp"
#include "platform/thread_safety.hpp"
#include "runner/hard_end/coordinator_wake.hpp"
#include "runner/hard_end/outside_signals.hpp"
#include "runner/run/abandoned_test.hpp"
#include "runner/run/launch_steps.hpp"
#include "runner/run/outcome.hpp"
#include "runner/run/time_limit.hpp"
#include "runner/runtime/panic.hpp"

// A slot's life, and who moves it on at each step. The coordinator is the thread that owns the
// pool, a launcher one of the pool's threads, the test's thread the one made for the test.
//
//   step       moved by                          in
//   free       -                                 the free list of `slots`, under the mutex
//   dealt      a launcher, or the coordinator    deal, under the mutex: the selection's next
//              for the first tests (start)       test put in the slot, its ticket claimed and
//                                                its start posted
//   started    the slot's launcher, or the       spawn: the test's thread made; without one,
//              coordinator for the first tests   run_here posted for the coordinator to run it
//   ended      the test's thread (the            send: the record in the slot, ENDED set in
//              coordinator, after run_here)      `progress`
//   or         the coordinator                   abandon or the destructor, under the mutex:
//   abandoned                                    slot.abandoned and ABANDONED set; the thread
//                                                runs on and the slot stays out for the rest
//                                                of the process, going no further
//   finished   the slot's launcher               launch joins the thread; finish, under the
//                                                mutex, counts the test out of the tests in
//                                                flight and posts its finished event
//   settled    the coordinator                   settle: the record taken, the ticket released
//   returned   the coordinator                   give_back: the index in the return ring
//   free       the next launcher to deal, or     free_returned, under the mutex
//              the coordinator (abandon, the
//              destructor)
//
// An ignored test is dealt, ended and finished in one step of deal, its record made there.

namespace runner {
namespace {

// A slot's progress, which its launcher waits on: the test's thread sets ENDED when the record
// is in the slot, the coordinator ABANDONED when it abandoned the test.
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

// Everything that the launchers, the coordinator and the tests' threads share, grouped by who
// may touch it: fixed at construction, the mutex's, atomic, the rings' storage, the
// coordinator's, and a slot's launcher's. Test threads only send.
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
          // As many as TestSlots makes of the count: at least one.
          slot_count(std::max<std::size_t>(launcher_pool_slots(thread_count, selection.size()), 1)),
          slots(slot_count, settings.execution, settings.running),
          progress(std::make_unique<std::atomic<unsigned>[]>(slot_count)),
          events(std::make_unique<LaunchEvent[]>(event_capacity())),
          returned(std::make_unique<std::size_t[]>(slot_count)),
          lanes(slot_count) {
        for (std::size_t i = 0; i < slot_count; ++i) {
            slots.slot(i).owner = this;
            // Made here, so that a launch on a launcher allocates nothing.
            slots.slot(i).capture = std::make_shared<platform::CaptureBuffer>();
        }
    }

    const ExecutionSettings& execution() const override { return settings.execution; }
    platform::RunningTests* running() const override { return settings.running.get(); }
    // The test's thread's.
    void send(TestSlot& slot) override {
        std::atomic<unsigned>& state = progress[slot.index];
        state.fetch_or(ENDED);
        state.notify_all();
    }

    // Every slot can have its started, run_here and finished events waiting at once.
    std::size_t event_capacity() const { return 3 * slot_count; }

    // The mutex orders the events; the coordinator reads them without it. A start wakes no
    // coordinator: it needs the event only for the test's deadlines, which count from the deal,
    // and it looks at the events at least once a slice of its wait; it takes the start with the
    // test's end, or with the next event that does wake it. The first event that finds the
    // coordinator asleep wakes it, once the poster lets go of the mutex (take_wake).
    void post(LaunchEvent::Kind kind, TestSlot& slot) RUNNER_REQUIRES(mutex) {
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
    // Whether an event posted asked for the coordinator's wake, which the caller sends once it
    // has let go of the mutex.
    bool take_wake() RUNNER_REQUIRES(mutex) { return std::exchange(wake_pending, false); }
    // The wake sent while holding the mutex: before a launcher waits, and after a rare post.
    void send_wake() RUNNER_REQUIRES(mutex) {
        if (take_wake()) {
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
        returned[written % slot_count] = slot.index;
        returned_written.store(written + 1);
        returned_since_wait = true;
    }
    // Frees the slots that the coordinator gave back; how many.
    std::size_t free_returned() RUNNER_REQUIRES(mutex) {
        const std::size_t written = returned_written.load();
        const std::size_t count = written - returned_read;
        for (; returned_read != written; ++returned_read) {
            slots.free(slots.slot(returned[returned_read % slot_count]));
        }
        return count;
    }
    // The coordinator's, after it gave slots back: launchers that wait for one are woken. The
    // mutex, taken and let go, makes sure that a launcher that looked for a free slot before
    // the slots came back is waiting by now, so that the wake reaches it.
    void wake_launchers_after_give_back() RUNNER_EXCLUDES(mutex) {
        if (!std::exchange(returned_since_wait, false) || launchers_waiting.load() == 0) {
            return;
        }
        { const platform::MutexLock lock(mutex); }
        launchers_wake.notify_all();
    }
    void wake_waiting_launchers() {
        if (launchers_waiting.load(std::memory_order_relaxed) > 0) {
            launchers_wake.notify_all();
        }
    }

    // The next test to launch for `launcher`, in a slot, its start told to the coordinator:
    // first the tests dealt at the start, then the selection's next. Null once no test is left
    // for the launchers.
    TestSlot* take(std::size_t launcher) RUNNER_REQUIRES(mutex) {
        while (!dealing && !stopped) {
            wait_as_launcher();
        }
        while (first_unclaimed < dealt_first.size()) {
            TestSlot* slot = dealt_first[first_unclaimed++];
            if (!slot->abandoned) {
                lanes[slot->index].launcher = launcher;
                return slot;
            }
        }
        return deal(launcher, true);
    }

    // Returns at once when slots came back in the meantime: the caller looks again.
    void wait_as_launcher() RUNNER_REQUIRES(mutex) {
        // The coordinator may be what this launcher waits for.
        send_wake();
        // Sequentially consistent with the coordinator's give_back: either this launcher sees
        // the slots given back, or the coordinator sees it waiting.
        launchers_waiting.fetch_add(1);
        if (free_returned() == 0) {
            launchers_wake.wait(mutex);
        }
        launchers_waiting.fetch_sub(1);
    }

    // The selection's next test in a slot, its start told to the coordinator; ignored tests
    // are reported on the way. Null once no test is left for the launchers, or, without
    // `wait`, when the next one must wait for others to end.
    TestSlot* deal(std::size_t launcher, bool wait) RUNNER_REQUIRES(mutex) {
        for (;;) {
            // After a signal from outside no test starts.
            if (stopped || abandoned.load(std::memory_order_relaxed) >= may_abandon ||
                next == tests.size() || platform::outside_signal() != 0) {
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
                wait_as_launcher();
                continue;
            }
            ++next;
            TestSlot& slot = claim_slot(slots, test);
            Lane& lane = lanes[slot.index];
            lane.test = &test;
            progress[slot.index].store(0);
            if (record_if_ignored(slot, settings.force_ignore)) {
                progress[slot.index].store(ENDED);
                post(LaunchEvent::Kind::started, slot);
                post(LaunchEvent::Kind::finished, slot);
                continue;
            }
            // Claimed before the start is told, so that the coordinator reads the ticket.
            claim_running_ticket(slot, settings.running.get(), true);
            lane.may_time_out = time_limit_for(test, test_timeout).has_value();
            lane.launcher = launcher;
            lane.spawned = false;
            ++in_flight;
            if (alone) {
                alone_slot = slot.index;
            }
            post(LaunchEvent::Kind::started, slot);
            return &slot;
        }
    }

    // The test no longer runs: it counts out of the tests in flight, once.
    void leave_flight(TestSlot& slot) RUNNER_REQUIRES(mutex) {
        --in_flight;
        if (alone_slot == slot.index) {
            alone_slot.reset();
        }
        wake_waiting_launchers();
    }

    // The slot's launcher's: the record is ready and the thread joined.
    void finish(TestSlot& slot) RUNNER_REQUIRES(mutex) {
        if (slot.abandoned) {
            return;
        }
        leave_flight(slot);
        if (fail_fast && is_failure(slot.record.outcome)) {
            stopped = true;
        }
        post(LaunchEvent::Kind::finished, slot);
    }

    // The coordinator's, for a test it has just abandoned (abandon_in_flight): the test counts
    // out of the tests in flight, and its launcher stops waiting for it.
    void leave_abandoned(TestSlot& slot) RUNNER_REQUIRES(mutex) {
        abandoned.fetch_add(1, std::memory_order_relaxed);
        leave_flight(slot);
        progress[slot.index].fetch_or(ABANDONED);
        progress[slot.index].notify_all();
    }

    // Starts the slot's test on a thread of its own, or hands it to the coordinator. The slot's
    // launcher's, or the coordinator's for the tests dealt at the start.
    void spawn(TestSlot& slot) RUNNER_EXCLUDES(mutex) {
        Lane& lane = lanes[slot.index];
        auto thread = spawn_slot_thread(settings.spawn, slot);
        lane.spawned = true;
        if (thread) {
            lane.thread = std::move(*thread);
        } else {
            lane.spawn_error = thread.error();
            const platform::MutexLock lock(mutex);
            post(LaunchEvent::Kind::run_here, slot);
            send_wake();
        }
    }

    // The slot's launcher's: runs the slot's test to its end; false when the coordinator
    // abandoned it first.
    bool launch(TestSlot& slot) RUNNER_EXCLUDES(mutex) {
        Lane& lane = lanes[slot.index];
        if (!lane.spawned) {
            spawn(slot);
        }
        std::optional<platform::Thread>& own = lane.thread;
        if (own && !lane.may_time_out) {
            // Nobody abandons it before the run ends: the join alone waits for its end, so that
            // the launcher wakes once per test. The record is read only after the join.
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

    // A launcher's thread. A test's end and the next test's deal take one hold of the mutex;
    // the coordinator's wake is sent once the mutex is let go.
    void launcher_main(std::size_t launcher) RUNNER_EXCLUDES(mutex) {
        platform::MutexLock lock(mutex);
        for (;;) {
            TestSlot* slot = take(launcher);
            const bool wake = take_wake();
            lock.unlock();
            if (wake) {
                platform::wake_coordinator();
            }
            if (slot == nullptr) {
                return;
            }
            const bool ended = launch(*slot);
            lock.lock();
            if (ended) {
                finish(*slot);
            }
        }
    }

    static constexpr std::size_t NO_LAUNCHER = static_cast<std::size_t>(-1);

    // What the launcher of a slot keeps of its test. `test`, `may_time_out` and `launcher` are
    // written when the test is dealt, under the mutex, and read after under it (post, the
    // destructor) or by the slot's launcher. The rest is the slot's launcher's, but for the
    // tests dealt at the start, which the coordinator spawns before the launchers may take
    // them, and for `spawn_error`, which the coordinator reads after the run_here event.
    struct Lane {
        std::optional<platform::Thread> thread;
        platform::SpawnError spawn_error;
        // The test in the selection.
        const SelectedTest* test = nullptr;
        // It has a time limit, past which the coordinator abandons it.
        bool may_time_out = false;
        // The number of the launcher that took it; NO_LAUNCHER before one did.
        std::size_t launcher = NO_LAUNCHER;
        // Its thread was started, or the test handed to the coordinator.
        bool spawned = false;
    };

    // Fixed at construction, read by every thread without the mutex. The selection is read
    // only while the pool has not stopped: the run goes once it has.
    const std::vector<SelectedTest>& tests;
    const LaunchSettings settings;
    const bool fail_fast;
    const std::optional<std::chrono::seconds> test_timeout;
    const std::size_t may_abandon;
    const std::size_t in_flight_limit;
    const std::size_t slot_count;

    // The dealing, and which slots are free. The slots' contents move from thread to thread
    // as the table at the top of the file tells.
    platform::Mutex mutex;
    // Launchers wait on it for a slot or a test to deal.
    platform::ConditionVariable launchers_wake;
    TestSlots slots RUNNER_GUARDED_BY(mutex);
    // The selection's tests dealt so far: the next one to deal.
    std::size_t next RUNNER_GUARDED_BY(mutex) = 0;
    std::size_t in_flight RUNNER_GUARDED_BY(mutex) = 0;
    std::optional<std::size_t> alone_slot RUNNER_GUARDED_BY(mutex);
    // An event that wakes the coordinator was posted while it slept; the wake is not sent yet.
    bool wake_pending RUNNER_GUARDED_BY(mutex) = false;
    // The tests dealt and started by the coordinator before the launchers go, as many as run
    // at once, as one coordinator would start them; the launchers take them first.
    std::vector<TestSlot*> dealt_first RUNNER_GUARDED_BY(mutex);
    std::size_t first_unclaimed RUNNER_GUARDED_BY(mutex) = 0;
    // The launchers may take tests.
    bool dealing RUNNER_GUARDED_BY(mutex) = false;
    // No test starts any more: fail fast, or the pool goes.
    bool stopped RUNNER_GUARDED_BY(mutex) = false;
    // The slots of the return ring freed so far.
    std::size_t returned_read RUNNER_GUARDED_BY(mutex) = 0;

    // By slot index, its progress (ENDED, ABANDONED). Zeroed, or set ENDED for an ignored
    // test, by the dealer under the mutex; ENDED set by the test's thread (send), ABANDONED by
    // the coordinator under the mutex. Read by the slot's launcher, which waits on it, and by
    // the destructor.
    const std::unique_ptr<std::atomic<unsigned>[]> progress;
    // The events posted: written by the posters under the mutex, read by the coordinator.
    std::atomic<std::size_t> events_written{0};
    // The events taken: written by the coordinator, read by the posters, which must not
    // overwrite an event not taken yet.
    std::atomic<std::size_t> events_read{0};
    // The coordinator sleeps until an event that wakes it comes: set and cleared by the
    // coordinator, cleared by the poster under the mutex that finds it set and owes the wake.
    std::atomic<bool> coordinator_asleep{false};
    // The slots given back: written by the coordinator, read under the mutex (free_returned).
    std::atomic<std::size_t> returned_written{0};
    // The launchers waiting on launchers_wake: changed by them under the mutex, read by the
    // coordinator, which wakes them only when there are some.
    std::atomic<std::size_t> launchers_waiting{0};
    // The tests abandoned: counted by the coordinator under the mutex, read by the launchers
    // when they deal (under it) and by the coordinator (without it).
    std::atomic<std::size_t> abandoned{0};

    // The rings, each ordered by its counters above. A ring of event_capacity() events,
    // written by the posters under the mutex and read by the coordinator.
    const std::unique_ptr<LaunchEvent[]> events;
    // A ring of slot indices, as many as slots: the slots the coordinator settled, written by
    // it, freed under the mutex.
    const std::unique_ptr<std::size_t[]> returned;

    // The coordinator's only: it gave slots back since it last woke waiting launchers.
    bool returned_since_wait = false;

    // By slot index: each slot's launcher's (Lane).
    std::vector<Lane> lanes;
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
        const platform::MutexLock lock(shared_->mutex);
        shared_->free_returned();
        shared_->stopped = true;
        leaves_tests = shared_->abandoned.load(std::memory_order_relaxed) > 0;
        for (std::size_t i = 0; i < shared_->slot_count; ++i) {
            TestSlot& slot = shared_->slots.slot(i);
            if (!shared_->slots.is_out(slot)) {
                continue;
            }
            // Also for a test abandoned at a signal from outside, which has no time limit.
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
    std::vector<TestSlot*> dealt;
    dealt.reserve(shared.in_flight_limit);
    {
        const platform::MutexLock lock(shared.mutex);
        while (dealt.size() < shared.in_flight_limit) {
            TestSlot* slot = shared.deal(Shared::NO_LAUNCHER, false);
            if (slot == nullptr) {
                break;
            }
            dealt.push_back(slot);
        }
    }
    // The launchers take none of them before dealing starts.
    for (TestSlot* slot : dealt) {
        shared.spawn(*slot);
    }
    const platform::MutexLock lock(shared.mutex);
    shared.dealt_first = std::move(dealt);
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
    run_without_thread(slot, shared_->lanes[slot.index].spawn_error);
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
        const platform::MutexLock lock(shared_->mutex);
        if (shared_->free_returned() > 0) {
            shared_->wake_waiting_launchers();
        }
        slot = &abandon_in_flight(shared_->slots, sequence);
        shared_->leave_abandoned(*slot);
    }
    return abandoned_record(*slot, std::move(message), shared_->settings.execution);
}

platform::RunningTestTicket LauncherPool::abandoned_ticket(std::size_t sequence) const {
    const platform::MutexLock lock(shared_->mutex);
    return runner::abandoned_ticket(shared_->slots, sequence);
}

std::size_t LauncherPool::abandoned() const {
    return shared_->abandoned.load(std::memory_order_relaxed);
}

std::optional<std::size_t> LauncherPool::dealt_when_stopped() const {
    // Only the coordinator abandons tests: it reads its own count without the mutex.
    if (shared_->abandoned.load(std::memory_order_relaxed) < shared_->may_abandon) {
        return std::nullopt;
    }
    const platform::MutexLock lock(shared_->mutex);
    return shared_->next;
}

}  // namespace runner
