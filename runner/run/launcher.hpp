#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/running_tests.hpp"
#include "platform/thread.hpp"
#include "runner/run/channel.hpp"
#include "runner/run/execution.hpp"
#include "runner/run/selection.hpp"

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

// A launched test: its thread, absent when it got none of its own, and its slot among the
// running tests, to be released once its record has been handled.
struct LaunchedTest {
    std::optional<platform::Thread> thread;
    platform::RunningTestTicket slot;
};

// Starts a test on a thread of its own, or hands in its ignored record at once. When the system
// has no thread to give for now the test runs here, and there is no handle. Any other spawn
// failure is fatal. The test's record reaches the channel whatever the test throws; when even
// that cannot be done, the process ends with an error and status 101 rather than leave the
// coordinator waiting.
LaunchedTest launch_test(const SelectedTest& test, const LaunchSettings& settings,
                         const std::shared_ptr<FinishedChannel>& channel);

}  // namespace runner
