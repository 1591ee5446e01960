#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "runner/report/finished_test.hpp"
#include "runner/run/execution.hpp"
#include "runner/run/selection.hpp"
#include "runner/run/test_slots.hpp"
#include "runner/runtime/running_tests.hpp"
#include "runner/runtime/thread.hpp"

namespace runner {

// Starts a test's thread; the name is the test's, which outlives the thread.
using SpawnFn = std::function<platform::SpawnResult(std::string_view name, std::size_t stack_size,
                                                    std::function<void()> body)>;

// What a launch needs besides the test; tests replace the spawner.
struct LaunchSettings {
    ExecutionSettings execution;
    // True with --bench and without --test: every test is reported ignored.
    bool force_ignore = false;
    SpawnFn spawn = &platform::spawn_thread_static_name;
    // Where every launched test takes a slot while it runs, for the crash, exit and time-limit
    // reports; null when nothing reads it.
    std::shared_ptr<platform::RunningTests> running;
};

// Starts tests, each on a thread of its own, and hands back their records, for the coordinating
// thread. A test's record comes back whatever the test throws; when even that cannot be done,
// the process ends with an error and status 101 rather than leave the coordinator waiting.
// One test is in flight at a time. A test still in flight when the launcher goes, and the tests
// it abandoned, run on, and what they use stays for the rest of the process.
class Launcher {
  public:
    // Room for the test in flight and for the tests abandoned besides it (abandon_limit of one).
    // The wait for a record waits for its thread's end, so that the coordinator wakes once per
    // test.
    explicit Launcher(LaunchSettings settings);
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Starts the test, or hands in its ignored record at once. When the system has no thread
    // to give for now the test runs here. Any other spawn failure is fatal.
    void launch(const SelectedTest& test);

    // The next record handed in, once its thread has ended; a panic after the record counts.
    // Absent when none came before the deadline (without a deadline it waits as long as it
    // takes), or when a signal from outside asks the run to end.
    std::optional<FinishedTest> next_finished_until(
        std::optional<std::chrono::steady_clock::time_point> deadline);
    // A record handed in already, without waiting for one.
    std::optional<FinishedTest> try_next_finished();

    // Abandons the test in flight of this sequence number, whose record has not come: it is
    // reported failed with `message`, after its output so far, and its thread is left to run
    // on, never joined, cancelled or signalled. Its slot is not used again.
    FinishedTest abandon(std::size_t sequence, std::string message);
    // The running tests' ticket of the abandoned test of this sequence number; stale when there
    // is none.
    platform::RunningTestTicket abandoned_ticket(std::size_t sequence);
    // The tests abandoned so far.
    std::size_t abandoned() const { return abandoned_; }
    // What the test launched last has written past the first `offset` bytes, while it runs
    // with capture on; absent when its buffer's lock was held, never waited for.
    std::optional<std::string> output_after(std::size_t offset);

  private:
    FinishedTest settle(TestSlot& slot);
    // Waits for the thread of the test launched last to end; false when the deadline came
    // first or a signal from outside asks the run to end.
    bool join_only_thread(std::optional<std::chrono::steady_clock::time_point> deadline);

    LaunchSettings settings_;
    std::unique_ptr<TestSlots> slots_;
    // By slot index: the thread of the test in the slot, absent when it got none of its own.
    std::vector<std::optional<platform::Thread>> threads_;
    std::size_t abandoned_ = 0;
    std::size_t last_launched_ = 0;
};

}  // namespace runner
