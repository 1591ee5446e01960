#include "runner/run/launcher.hpp"

#include <unistd.h>

#include <exception>

#include "platform/panic.hpp"
#include "platform/process.hpp"

namespace runner {
namespace {

constexpr int STATUS_FAILED = 101;

// The last way out for a test whose record cannot be handed in: writes without allocating.
[[noreturn]] void end_without_record(std::string_view name) {
    const char* what = "an exception of unknown type";
    try {
        throw;
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    for (const std::string_view piece : {std::string_view("error: test `"), name,
                                         std::string_view("` could not hand in its result: "),
                                         std::string_view(what), std::string_view("\n")}) {
        platform::write_all_to_fd(STDERR_FILENO, piece);
    }
    platform::exit_process(STATUS_FAILED);
}

}  // namespace

LaunchedTest launch_test(const SelectedTest& test, const LaunchSettings& settings,
                         const std::shared_ptr<FinishedChannel>& channel) {
    if (settings.force_ignore || test.descriptor.ignore) {
        channel->send(FinishedTest{test.sequence, test.descriptor, outcome::Ignored{}, std::nullopt,
                                   std::string()});
        return {};
    }
    auto capture = std::make_shared<platform::CaptureBuffer>();
    platform::RunningTestTicket slot;
    if (settings.running) {
        slot = settings.running->claim(test.descriptor.name, test.sequence,
                                       platform::monotonic_now_ns(), capture);
    }
    auto body = [test, execution = settings.execution, channel, capture, slot,
                 running = settings.running, envelope = FinishedChannel::envelope()]() mutable {
        const platform::RunningTestTicket outer = platform::current_test();
        platform::set_current_test(slot);
        try {
            envelope.front() = run_test(test.sequence, test.descriptor, execution, capture);
            if (running) {
                running->mark_ended(slot);
            }
            channel->send(std::move(envelope));
        } catch (...) {
            end_without_record(test.descriptor.name);
        }
        platform::set_current_test(outer);
    };
    auto thread = settings.spawn(test.descriptor.name, platform::min_stack_size(), body);
    if (thread) {
        return {std::move(*thread), slot};
    }
    if (thread.error().would_block) {
        body();
        return {std::nullopt, slot};
    }
    platform::fatal_panic("failed to spawn thread to run test: " + thread.error().describe());
}

}  // namespace runner
