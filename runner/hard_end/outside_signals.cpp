#include "runner/hard_end/outside_signals.hpp"

#include <atomic>
#include <cerrno>

#include "platform/child_process.hpp"
#include "platform/pause.hpp"
#include "platform/process.hpp"
#include "platform/process_id.hpp"
#include "platform/semaphore.hpp"
#include "platform/signal_names.hpp"
#include "platform/standard_streams.hpp"
#include "runner/hard_end/coordinator_wake.hpp"
#include "runner/hard_end/fatal_signals.hpp"
#include "runner/hard_end/hard_end.hpp"
#include "runner/hard_end/report_gate.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/running_tests.hpp"

// Weak: defined only by ThreadSanitizer's runtime, GCC's and Clang's alike.
extern "C" void __tsan_init() __attribute__((weak));

namespace platform {
namespace {

std::atomic<int> first_signal{0};
// A second signal, or SIGQUIT: the watcher ends the run at once for it.
std::atomic<int> end_request{0};
// The signal whose default action ends the process, set once by whatever begins that end (an
// end at once, or finish() after the report), so that only one of them does.
std::atomic<int> ending_signal{0};
// Set once an end at once has closed the report gate and writes.
std::atomic<bool> end_writes{false};
std::atomic<bool> stopping{false};
std::atomic<bool> passing{false};
// Posted by the handler, by the start of an end at once and by stop(), for the watcher.
Semaphore watcher_wake;

// ThreadSanitizer's runtime holds a signal's handler back while the thread that received it is
// inside one of its non-blocking interceptors (nanosleep is one), and may never run it for a
// thread that is busy or on its way out. Under it the watcher, which waits in a blocking one,
// is the only thread that takes these signals: the thread that starts the watch blocks them for
// the watch, and the threads it starts (the run's, the tests') inherit that.
bool only_the_watcher_takes_signals() noexcept {
    return &__tsan_init != nullptr;
}

// The death tests' children go first: a child whose parent has ended would run on alone.
[[noreturn]] void end_by(int signal) noexcept {
    end_child_processes();
    take_default_action(signal);
}

[[noreturn]] void wait_for_the_end() noexcept {
    pause_forever();
}

void write_text(std::string_view text) noexcept {
    write_all_to_fd(STDERR_FD, text);
}

void write_error_line(int signal) noexcept {
    write_text("error: the run received ");
    write_text(signal_name(signal));
    if (const RunningTests* table = published_running_tests()) {
        bool first = true;
        table->visit_names([&first](std::string_view name) {
            write_text(first ? " while tests were running: " : ", ");
            write_text(name);
            first = false;
        });
    }
    write_text("\n");
}

// The hard end of a signal whose report the coordinator cannot finish, on a thread that the
// watcher starts, never in the handler: the handler may interrupt the coordinator in the middle
// of an event, which the report gate then lets this end wait for. The watcher ends the process
// should the writing take longer than END_AT_ONCE_LIMIT.
[[noreturn]] void end_at_once(int signal) noexcept {
    block_signals(OUTSIDE_SIGNALS);
    int already = 0;
    if (!ending_signal.compare_exchange_strong(already, signal)) {
        // The report is complete and finish() is ending the process.
        wait_for_the_end();
    }
    if (!close_report_gate()) {
        end_by(signal);
    }
    end_writes.store(true);
    watcher_wake.post();
    // What is written to the report's stream comes last: a stream that nobody reads is the
    // likeliest reason that the report could not be finished, and may block this end too.
    write_error_line(signal);
    const std::string_view cause[] = {"the run received ", signal_name(signal)};
    finish_hard_end_report(cause);
    report_running_tests_at_hard_end();
    end_by(signal);
}

void on_outside_signal(int signal) {
    if (in_forked_child()) {
        // No coordinator there to end a run: the signal does what it does to any process.
        take_default_action(signal);
    }
    if (const int ending = ending_signal.load()) {
        // A signal while the process ends: whoever sent it does not want to wait for that end.
        end_by(ending);
    }
    const int saved_errno = errno;
    int expected = 0;
    if (signal == SIGNAL_QUIT || !first_signal.compare_exchange_strong(expected, signal)) {
        int none = 0;
        end_request.compare_exchange_strong(none, signal);
    } else {
        wake_coordinator();
    }
    watcher_wake.post();
    errno = saved_errno;
}

void watch() {
    set_current_thread_name("signal watch");
    // Elsewhere the handler never runs on the watcher, so that the watcher stays free to bound
    // an end at once; a handler that runs here only records, or ends the process.
    if (only_the_watcher_takes_signals()) {
        unblock_signals(OUTSIDE_SIGNALS);
    } else {
        block_signals(OUTSIDE_SIGNALS);
    }
    while (first_signal.load() == 0 && end_request.load() == 0) {
        watcher_wake.wait_until(std::nullopt);
        if (stopping.load()) {
            return;
        }
    }
    const auto grace_end = std::chrono::steady_clock::now() + OUTSIDE_SIGNAL_GRACE;
    while (end_request.load() == 0 && watcher_wake.wait_until(grace_end)) {
        if (stopping.load()) {
            return;
        }
    }
    const int requested = end_request.load();
    const int signal = requested != 0 ? requested : first_signal.load();
    // The end at once runs on a thread of its own, which this one bounds; without one it runs
    // here, unbounded.
    try {
        std::thread([signal] { end_at_once(signal); }).detach();
    } catch (...) {
        end_at_once(signal);
    }
    // Its wait for the report gate has a limit of its own; a gate that another hard end holds
    // for longer is held by one that is stuck as well.
    const auto gate_limit =
        std::chrono::steady_clock::now() + REPORT_GATE_MAX_WAIT + std::chrono::seconds(1);
    while (!end_writes.load() && watcher_wake.wait_until(gate_limit)) {
    }
    const auto write_limit = std::chrono::steady_clock::now() + END_AT_ONCE_LIMIT;
    while (watcher_wake.wait_until(write_limit)) {
    }
    const int ending = ending_signal.load();
    end_by(ending != 0 ? ending : signal);
}

}  // namespace

namespace {

// The watch whose handlers are in place.
std::atomic<const OutsideSignalWatch*> active_watch{nullptr};

}  // namespace

OutsideSignalWatch::OutsideSignalWatch() {
    if (passing.load()) {
        return;
    }
    static const bool forked_child_hook_added = [] {
        add_forked_child_hook(&OutsideSignalWatch::leave_forked_child);
        return true;
    }();
    static_cast<void>(forked_child_hook_added);
    stopping.store(false);
    if (only_the_watcher_takes_signals()) {
        masked_ = previous_mask_.block(OUTSIDE_SIGNALS);
    }
    watcher_ = std::thread(&watch);
    stopped_ = false;
    for (std::size_t i = 0; i < std::size(OUTSIDE_SIGNALS); ++i) {
        previous_[i].save(OUTSIDE_SIGNALS[i]);
        // What was ignored, say by nohup, stays ignored.
        if (!previous_[i].ignores()) {
            set_signal_handler(OUTSIDE_SIGNALS[i], &on_outside_signal, InterruptedCalls::restart);
        }
    }
    active_watch.store(this);
}

// No coordinator, no watcher there: a handler that waits for them would hold the signal for
// good, and a ThreadSanitizer runtime in such a child may never run it at all.
void OutsideSignalWatch::leave_forked_child() noexcept {
    const OutsideSignalWatch* const watch = active_watch.load();
    if (watch == nullptr) {
        return;
    }
    for (const SavedSignalAction& previous : watch->previous_) {
        previous.put_back();
    }
    if (only_the_watcher_takes_signals()) {
        unblock_signals(OUTSIDE_SIGNALS);
    }
}

OutsideSignalWatch::~OutsideSignalWatch() {
    stop();
}

void OutsideSignalWatch::give_signals_back() noexcept {
    active_watch.store(nullptr);
    for (const SavedSignalAction& previous : previous_) {
        previous.put_back();
    }
    if (masked_) {
        masked_ = false;
        previous_mask_.put_back();
    }
}

void OutsideSignalWatch::stop() {
    if (stopped_) {
        return;
    }
    stopped_ = true;
    give_signals_back();
    stopping.store(true);
    watcher_wake.post();
    watcher_.join();
}

void OutsideSignalWatch::finish() {
    if (stopped_) {
        return;
    }
    // A signal that comes from here on takes its default action at once.
    give_signals_back();
    const int signal = first_signal.load() != 0 ? first_signal.load() : end_request.load();
    if (signal != 0) {
        int already = 0;
        if (!ending_signal.compare_exchange_strong(already, signal)) {
            // An end at once has begun meanwhile: it ends the process, or the watcher does.
            wait_for_the_end();
        }
        end_by(signal);
    }
    stop();
}

void let_outside_signals_pass() noexcept {
    passing.store(true);
}

int outside_signal() noexcept {
    return first_signal.load();
}

}  // namespace platform
