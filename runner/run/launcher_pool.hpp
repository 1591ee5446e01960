#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/report/finished_test.hpp"
#include "runner/run/launcher.hpp"
#include "runner/run/selection.hpp"
#include "runner/run/test_slots.hpp"
#include "runner/runtime/thread.hpp"

namespace runner {

// An exclusive test that will run (an ignored one is only reported): it starts when no other
// test is in flight, and none starts while it runs.
bool runs_alone(const SelectedTest& test, bool force_ignore);

// The slots of a pool running `test_count` tests with up to `thread_count` at once: room for the
// tests in flight, for as many more whose records wait for the coordinator, and for the
// abandoned tests. The running tests' table needs as many.
std::size_t launcher_pool_slots(std::size_t thread_count, std::size_t test_count);

// What the launchers tell the coordinating thread, in the order it happened: a test took a slot
// and starts, a test's record is ready, or a test could not get a thread of its own and waits
// for the coordinator to run it (run_here).
struct LaunchEvent {
    enum class Kind { started, run_here, finished };
    Kind kind = Kind::started;
    TestSlot* slot = nullptr;
    // The test in the selection, which outlives the slot's use for it.
    const SelectedTest* test = nullptr;
};

// Runs a selection's tests, each on a new thread of its own, up to `thread_count` at once. One
// launcher thread per test in flight takes the next test of the selection, creates the test's
// thread, waits for its end, joins it and hands the record to the coordinating thread, then
// takes the next test without waiting for the coordinator to report the last one, so that
// creating one test's thread never waits behind another's. With fail fast, a launcher whose
// test failed stops the dealing before it hands the record in: no test starts after a failure
// is known. Tests in flight when the pool goes are abandoned, as the tests past their time limit
// are: they run on, and what they use stays for the rest of the process.
class LauncherPool {
  public:
    // `test_timeout` is the run's time limit (RUNNER_TEST_TIMEOUT), as time_limit_for takes it.
    LauncherPool(const std::vector<SelectedTest>& tests, LaunchSettings settings,
                 std::size_t thread_count, bool fail_fast,
                 std::optional<std::chrono::seconds> test_timeout);
    ~LauncherPool();
    LauncherPool(const LauncherPool&) = delete;
    LauncherPool& operator=(const LauncherPool&) = delete;

    // Starts the launchers; false when the system gave not even one thread for them.
    bool start();

    // Waits until there are events or the deadline has come (without one, as long as it takes),
    // and hands over the events so far, in order, in `events` (emptied first). `events` needs
    // room for event_capacity() events, so that no hand-over allocates.
    void wait_events(std::optional<std::chrono::steady_clock::time_point> deadline,
                     std::vector<LaunchEvent>& events);
    std::size_t event_capacity() const;

    // A run_here event's test, on the calling thread, when the system had no thread to give
    // for now; any other spawn failure is fatal.
    void run_here(TestSlot& slot);
    // A finished event's record: the test no longer counts as running, and its slot goes back
    // to the launchers without their lock (the next one to deal frees it).
    FinishedTest settle(TestSlot& slot);

    // Abandons the test in flight of this sequence number, whose record has not come: it is
    // reported failed with `message`, after its output so far, and its thread is left to run
    // on, never joined, cancelled or signalled. Its slot is not used again; a finished event
    // for it may still come, for a slot marked abandoned.
    FinishedTest abandon(std::size_t sequence, std::string message);
    // The running tests' ticket of the abandoned test of this sequence number; stale when there
    // is none.
    platform::RunningTestTicket abandoned_ticket(std::size_t sequence) const;
    // The tests abandoned so far.
    std::size_t abandoned() const;
    // Once so many tests were abandoned that no more may start (abandon_limit): how many
    // tests of the selection were dealt, in order; the rest never will be.
    std::optional<std::size_t> dealt_when_stopped() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::vector<platform::Thread> launchers_;
};

}  // namespace runner
