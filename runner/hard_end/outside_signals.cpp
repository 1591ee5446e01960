#include "runner/hard_end/outside_signals.hpp"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/process.hpp"
#include "platform/semaphore.hpp"
#include "platform/signal_names.hpp"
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

// Blocks or unblocks the watched signals on this thread; true when the mask was changed, the
// one before it in `previous` when given.
bool mask_outside_signals(int how, sigset_t* previous = nullptr) noexcept {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : OUTSIDE_SIGNALS) {
        sigaddset(&signals, signal);
    }
    return ::pthread_sigmask(how, &signals, previous) == 0;
}

// ThreadSanitizer's runtime holds a signal's handler back while the thread that received it is
// inside one of its non-blocking interceptors (nanosleep is one), and may never run it for a
// thread that is busy or on its way out. Under it the watcher, which waits in a blocking one,
// is the only thread that takes these signals: the thread that starts the watch blocks them for
// the watch, and the threads it starts (the run's, the tests') inherit that.
bool only_the_watcher_takes_signals() noexcept {
    return &__tsan_init != nullptr;
}

[[noreturn]] void wait_for_the_end() noexcept {
    for (;;) {
        ::pause();
    }
}

void write_text(std::string_view text) noexcept {
    write_all_to_fd(STDERR_FILENO, text);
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
    mask_outside_signals(SIG_BLOCK);
    int already = 0;
    if (!ending_signal.compare_exchange_strong(already, signal)) {
        // The report is complete and finish() is ending the process.
        wait_for_the_end();
    }
    if (!close_report_gate()) {
        take_default_action(signal);
    }
    end_writes.store(true);
    watcher_wake.post();
    // What is written to the report's stream comes last: a stream that nobody reads is the
    // likeliest reason that the report could not be finished, and may block this end too.
    write_error_line(signal);
    const std::string_view cause[] = {"the run received ", signal_name(signal)};
    finish_hard_end_report(cause);
    report_running_tests_at_hard_end();
    take_default_action(signal);
}

void on_outside_signal(int signal) {
    if (const int ending = ending_signal.load()) {
        // A signal while the process ends: whoever sent it does not want to wait for that end.
        take_default_action(ending);
    }
    const int saved_errno = errno;
    int expected = 0;
    if (signal == SIGQUIT || !first_signal.compare_exchange_strong(expected, signal)) {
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
    mask_outside_signals(only_the_watcher_takes_signals() ? SIG_UNBLOCK : SIG_BLOCK);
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
    take_default_action(ending != 0 ? ending : signal);
}

}  // namespace

OutsideSignalWatch::OutsideSignalWatch() {
    if (passing.load()) {
        return;
    }
    stopping.store(false);
    if (only_the_watcher_takes_signals()) {
        masked_ = mask_outside_signals(SIG_BLOCK, &previous_mask_);
    }
    watcher_ = std::thread(&watch);
    stopped_ = false;
    struct sigaction action {};
    action.sa_handler = &on_outside_signal;
    action.sa_flags = SA_RESTART | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(OUTSIDE_SIGNALS); ++i) {
        ::sigaction(OUTSIDE_SIGNALS[i], nullptr, &previous_[i]);
        // What was ignored, say by nohup, stays ignored.
        if (previous_[i].sa_handler != SIG_IGN) {
            ::sigaction(OUTSIDE_SIGNALS[i], &action, nullptr);
        }
    }
}

OutsideSignalWatch::~OutsideSignalWatch() {
    stop();
}

void OutsideSignalWatch::give_signals_back() noexcept {
    for (std::size_t i = 0; i < std::size(OUTSIDE_SIGNALS); ++i) {
        ::sigaction(OUTSIDE_SIGNALS[i], &previous_[i], nullptr);
    }
    if (masked_) {
        masked_ = false;
        ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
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
        take_default_action(signal);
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
