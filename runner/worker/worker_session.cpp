#include "runner/worker/worker_session.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/parent_death.hpp"
#include "platform/process.hpp"
#include "platform/process_id.hpp"
#include "platform/signal_action.hpp"
#include "platform/signal_numbers.hpp"
#include "platform/standard_streams.hpp"
#include "platform/worker_process.hpp"
#include "runner/hard_end/exit_guard.hpp"
#include "runner/options/environment_settings.hpp"
#include "runner/protocol/worker_messages.hpp"
#include "runner/run/launcher.hpp"
#include "runner/run/selection.hpp"
#include "runner/run/time_limit.hpp"
#include "runner/runtime/failure_status.hpp"
#include "runner/runtime/running_tests.hpp"
#include "runner/runtime/stdio_capture.hpp"

namespace runner::worker {
namespace {

// How often the output of a running test is looked at, to pass on what it wrote: the first
// looks come soon, for a test that ends the process shortly after it wrote.
constexpr auto FIRST_LOOK = std::chrono::milliseconds(2);
constexpr auto LATER_LOOKS = std::chrono::milliseconds(20);

// Ctrl+C reaches the whole process group: the coordinator decides, and the worker ends on
// its word or when its pipe closes. A handler, not an ignored signal, so that the programs a
// test starts get the default action.
void leave_to_coordinator(int) {}

bool send(const protocol::Message& message) {
    return platform::write_all_to_fd(platform::WORKER_MESSAGE_FD, protocol::encode(message)) == 0;
}

// The next command; absent when the pipe closed or carried no protocol.
std::optional<protocol::Message> next_command(protocol::MessageReader& reader) {
    for (;;) {
        auto message = reader.next();
        if (!message) {
            return std::nullopt;
        }
        if (*message) {
            return std::move(**message);
        }
        const std::string bytes = platform::read_available(platform::WORKER_COMMAND_FD);
        if (bytes.empty()) {
            return std::nullopt;
        }
        reader.feed(bytes);
    }
}

// The tests that the run may call here, for a layer that sets up and tears down around them.
std::vector<const TestDescriptor*> callable_tests(std::span<const TestDescriptor* const> table,
                                                  const RunOptions& options) {
    std::vector<const TestDescriptor*> called;
    if (!options.run_tests) {
        return called;
    }
    for (const SelectedTest& test : select_tests(table, options)) {
        if (!test.ignore && !(options.run_benchmarks && test.entry->is_benchmark())) {
            called.push_back(test.entry);
        }
    }
    return called;
}

// Runs one test and sends its start, its output as it grows and its record.
bool run_one(Launcher& launcher, const SelectedTest& test, bool capture) {
    if (!send(protocol::Began{test.sequence})) {
        return false;
    }
    launcher.launch(test);
    std::size_t sent = 0;
    auto look = FIRST_LOOK;
    for (;;) {
        std::optional<FinishedTest> finished =
            launcher.next_finished_until(std::chrono::steady_clock::now() + look);
        if (finished) {
            finished->entry = nullptr;
            return send(protocol::Record{std::move(*finished)});
        }
        look = LATER_LOOKS;
        if (!capture) {
            continue;
        }
        if (std::optional<std::string> grown = launcher.output_after(sent);
            grown && !grown->empty()) {
            sent += grown->size();
            if (!send(protocol::OutputGrew{test.sequence, std::move(*grown)})) {
                return false;
            }
        }
    }
}

}  // namespace

bool started_as_worker(const platform::Environment& env) {
    return env.get(WORKER_ROLE_VARIABLE).has_value();
}

int serve_as_worker(std::span<const TestDescriptor* const> table, const RunOptions& options,
                    const WorkerHooks& hooks) {
    platform::withhold_worker_fds_from_children();
    // The coordinator names the status that a test's exit asked for.
    platform::pass_exit_status_through();
    for (const int signal : {platform::SIGNAL_INT, platform::SIGNAL_HUP}) {
        platform::set_signal_handler(signal, &leave_to_coordinator,
                                     platform::InterruptedCalls::restart);
    }
    protocol::MessageReader reader;
    const std::optional<protocol::Message> hello = next_command(reader);
    const auto* coordinator = hello ? std::get_if<protocol::Hello>(&*hello) : nullptr;
    if (coordinator == nullptr || coordinator->version != protocol::PROTOCOL_VERSION) {
        platform::write_after_stdio(platform::STDERR_FD,
                                    "error: a worker process got no greeting it understands\n");
        return platform::FAILURE_STATUS;
    }
    platform::end_with_parent_process(static_cast<int>(coordinator->process_id));
    if (!send(protocol::Ready{protocol::PROTOCOL_VERSION, platform::current_process_id()})) {
        return platform::FAILURE_STATUS;
    }

    if (hooks.on_run_planned != nullptr) {
        hooks.on_run_planned(callable_tests(table, options));
    }
    LaunchSettings launch;
    launch.execution = ExecutionSettings{!options.no_capture, options.time_options};
    launch.force_ignore = !options.run_tests;
    launch.spawn = &platform::spawn_thread_near_creator;
    // Read by the crash and exit reports, which name the test that ended the worker.
    const auto running = std::make_shared<platform::RunningTests>(1 + abandon_limit(1));
    platform::publish_running_tests(running);
    launch.running = running;
    std::optional<platform::StdioCapture> stdio_capture;
    if (launch.execution.capture) {
        stdio_capture.emplace();
    }
    {
        Launcher launcher(launch);
        while (std::optional<protocol::Message> command = next_command(reader)) {
            const auto* run = std::get_if<protocol::RunTest>(&*command);
            if (run == nullptr || run->table_index >= table.size()) {
                break;
            }
            SelectedTest test;
            test.entry = table[run->table_index];
            test.ignore = run->ignore;
            test.sequence = run->sequence;
            if (!run_one(launcher, test, launch.execution.capture)) {
                break;
            }
        }
    }
    if (hooks.on_tests_ended != nullptr) {
        hooks.on_tests_ended();
    }
    running->release_all();
    return 0;
}

}  // namespace runner::worker
