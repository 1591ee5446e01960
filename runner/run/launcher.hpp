#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/thread.hpp"
#include "runner/run/channel.hpp"
#include "runner/run/execution.hpp"
#include "runner/run/selection.hpp"

namespace runner {

using SpawnFn = std::function<std::expected<platform::Thread, platform::SpawnError>(
    std::string name, std::size_t stack_size, std::function<void()> body)>;

// What a launch needs besides the test; tests replace the spawner.
struct LaunchSettings {
    ExecutionSettings execution;
    // True with --bench and without --test: every test is reported ignored.
    bool force_ignore = false;
    SpawnFn spawn = &platform::spawn_thread;
};

// Starts a test on a thread of its own, or hands in its ignored record at once. When the system
// has no thread to give for now the test runs here, and there is no handle. Any other spawn
// failure is fatal.
std::optional<platform::Thread> launch_test(const SelectedTest& test,
                                            const LaunchSettings& settings,
                                            const std::shared_ptr<FinishedChannel>& channel);

}  // namespace runner
