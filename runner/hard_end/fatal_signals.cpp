/*
 * Reports a fatal signal and then lets that signal end the process. The handler sends a forked
 * child down a path of its own; in the run's process it closes the report gate, writes the owning
 * test's output, the error line and the running tests, and completes the run's report. Both paths
 * end in take_default_action(), which does not return. Names are copied into stack arrays and text
 * goes straight to descriptors, because the interrupted thread may be inside the allocator or hold
 * a lock.
 */
#include "runner/hard_end/fatal_signals.hpp"

#include <atomic>
#include <charconv>
#include <span>

#include "platform/process.hpp"
#include "platform/process_id.hpp"
#include "platform/signal_action.hpp"
#include "platform/signal_names.hpp"
#include "platform/signal_numbers.hpp"
#include "platform/standard_streams.hpp"
#include "runner/hard_end/hard_end.hpp"
#include "runner/hard_end/report_gate.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/running_tests.hpp"

namespace platform {
namespace {

// Installing and withdrawing the handlers both walk this list, so a signal added here is covered
// by both.
constexpr int FATAL_SIGNALS[] = {SIGNAL_SEGV, SIGNAL_BUS, SIGNAL_FPE, SIGNAL_ILL, SIGNAL_ABRT};

void write_text(int fd, std::string_view text) noexcept {
    write_all_to_fd(fd, text);
}

// `first` also tells whether a line was begun: names a and b give "note: tests still running: a,
// b" and a newline, an empty table gives nothing.
void write_running_tests(const RunningTests& table) noexcept {
    bool first = true;
    table.visit_names([&first](std::string_view name) {
        write_text(STDERR_FD, first ? "note: tests still running: " : ", ");
        write_text(STDERR_FD, name);
        first = false;
    });
    if (!first) {
        write_text(STDERR_FD, "\n");
    }
}

void report(int signal) noexcept {
    const RunningTestTicket ticket = current_test();
    char test_name[RunningTests::NAME_CAPACITY];
    std::size_t length = 0;
    // Without a running owner `length` stays 0, which selects the thread's wording below.
    if (ticket.valid() && ticket.table->is_running(ticket)) {
        length = ticket.table->copy_name(ticket, test_name);
        report_hard_end_test(ticket);
    }
    const std::string_view name = signal_name(signal);
    const std::string_view test_cause[] = {"test `", std::string_view(test_name, length),
                                           "` received ", name};
    // A thread left behind by its test, or one that no test started: never blamed on a test
    // that happens to be running.
    const std::string_view thread_cause[] = {"thread `", current_thread_name(), "` received ", name,
                                             ": no test owns this thread"};
    // The cause only views the array and the name buffer of this frame, so it must be used up
    // before report() returns.
    const HardEndCause cause = length > 0 ? HardEndCause(test_cause) : HardEndCause(thread_cause);
    write_text(STDERR_FD, "error: ");
    for (const std::string_view piece : cause) {
        write_text(STDERR_FD, piece);
    }
    write_text(STDERR_FD, "\n");
    if (const RunningTests* table = published_running_tests()) {
        write_running_tests(*table);
    }
    finish_hard_end_report(cause);
}

// A forked child's report: one line on its standard error, nothing in the run's report.
void report_in_forked_child(int signal) noexcept {
    // Constant initialization spares the handler a guarded static. A fault inside this report
    // comes back here, finds the flag set and goes on to the default action.
    static constinit std::atomic<bool> reported{false};
    if (reported.exchange(true)) {
        return;
    }
    const RunningTestTicket ticket = current_test();
    char test_name[RunningTests::NAME_CAPACITY];
    std::size_t length = 0;
    if (ticket.valid() && ticket.table->is_running(ticket)) {
        length = ticket.table->copy_name(ticket, test_name);
    }
    // to_chars adds no terminator, so the view's length comes from the returned end: id 4321 gives
    // 4 characters.
    char digits[16];
    const char* const digits_end =
        std::to_chars(digits, digits + sizeof digits, current_process_id()).ptr;
    write_text(STDERR_FD, "error: process ");
    write_text(STDERR_FD, std::string_view(digits, static_cast<std::size_t>(digits_end - digits)));
    if (length > 0) {
        write_text(STDERR_FD, ", forked by test `");
        write_text(STDERR_FD, std::string_view(test_name, length));
    } else {
        write_text(STDERR_FD, ", forked by thread `");
        write_text(STDERR_FD, current_thread_name());
    }
    write_text(STDERR_FD, "`, received ");
    write_text(STDERR_FD, signal_name(signal));
    write_text(STDERR_FD, "\n");
}

// A second faulting thread waits for the end instead of mixing its report in; a fault inside
// the report ends the process at once.
void on_fatal_signal(int signal) {
    // Tested before the gate, since the child's copy of the gate may name a writer thread that
    // does not exist there, and closing it would wait for that thread up to the limit.
    if (in_forked_child()) {
        report_in_forked_child(signal);
        take_default_action(signal);
    }
    // False means that this same thread closed the gate earlier; if another thread did, the call
    // never returns.
    if (!close_report_gate()) {
        take_default_action(signal);
    }
    report(signal);
    take_default_action(signal);
}

}  // namespace

void take_default_action(int signal) noexcept {
    end_by_signal(signal);
}

void install_fatal_signal_handlers() {
    for (const int signal : FATAL_SIGNALS) {
        set_signal_handler(signal, &on_fatal_signal, InterruptedCalls::fail);
    }
}

void let_abort_pass() noexcept {
    set_default_signal_action(SIGNAL_ABRT);
}

// Has to come after install_fatal_signal_handlers(), which would put the handlers back.
void let_fatal_signals_pass() noexcept {
    for (const int signal : FATAL_SIGNALS) {
        set_default_signal_action(signal);
    }
}

}  // namespace platform
