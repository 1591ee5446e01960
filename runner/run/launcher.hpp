#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/running_tests.hpp"
#include "platform/thread.hpp"
#include "runner/report/finished_test.hpp"
#include "runner/run/execution.hpp"
#include "runner/run/selection.hpp"
#include "runner/run/test_slots.hpp"

namespace runner {

// Starts a test's thread; the name is the test's, which outlives the thread.
using SpawnFn = std::function<std::expected<platform::Thread, platform::SpawnError>(
    std::string_view name, std::size_t stack_size, std::function<void()> body)>;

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
// Tests still in flight when the launcher goes are abandoned: they run on, and what they use
// stays for the rest of the process.
class Launcher {
  public:
    // Room for `in_flight` tests launched and not yet handed back.
    Launcher(LaunchSettings settings, std::size_t in_flight);
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Starts the test, or hands in its ignored record at once. When the system has no thread
    // to give for now the test runs here. Any other spawn failure is fatal.
    void launch(const SelectedTest& test);

    // The next record handed in, once its thread has ended; a panic after the record counts.
    // Absent when none came before the deadline.
    FinishedTest next_finished();
    std::optional<FinishedTest> next_finished_until(std::chrono::steady_clock::time_point deadline);

    // For the only test in flight: waits for its thread to end, then takes the record, so
    // that the coordinator wakes once.
    FinishedTest only_finished();

  private:
    FinishedTest settle(TestSlot& slot);

    LaunchSettings settings_;
    std::unique_ptr<TestSlots> slots_;
    // By slot index: the thread of the test in the slot, absent when it got none of its own.
    std::vector<std::optional<platform::Thread>> threads_;
};

}  // namespace runner
