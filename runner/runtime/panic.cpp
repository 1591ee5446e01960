/*
 * Builds the reports of panics and raises them. panic adds the context text to the message and
 * then takes one of three ways: inside a PanicCatch it throws with no report, in a forked child it
 * writes the report and ends the process, and otherwise it calls the installed hook before it
 * throws. The default hook, the forked child and fatal_panic all get their text from
 * current_thread_panic_report, which also decides between a backtrace and the one-time note.
 */
#include "runner/runtime/panic.hpp"

#include <atomic>

#include "platform/backtrace.hpp"
#include "platform/environment.hpp"
#include "platform/os_thread.hpp"
#include "platform/process.hpp"
#include "platform/process_id.hpp"
#include "platform/standard_streams.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/failure_status.hpp"
#include "runner/runtime/panic_context.hpp"

namespace platform {
namespace {

// Shared by all threads and atomic, so the hook can be exchanged while another thread is
// panicking; that thread calls either the old or the new one.
std::atomic<PanicHook> panic_hook{&default_panic_hook};
std::atomic<bool> first_report_written{false};

// A view, so that the thread-local registers no destructor and a signal handler may read it.
constinit thread_local std::string_view thread_name = "<unnamed>";

bool backtraces_enabled() {
    static const bool enabled = backtraces_requested(ProcessEnvironment());
    return enabled;
}

}  // namespace

PanicHook set_panic_hook(PanicHook hook) {
    return panic_hook.exchange(hook);
}

std::string format_location(const std::source_location& location) {
    std::string text = location.file_name();
    text += ':';
    text += std::to_string(location.line());
    text += ':';
    text += std::to_string(location.column());
    return text;
}

bool backtraces_requested(const Environment& env) {
    const auto value = env.get("RUNNER_BACKTRACE");
    // Compared as text, not as a number: "1", "full" and "00" all ask for backtraces.
    return value && *value != "0";
}

std::string thread_report_start(std::string_view thread_name, long thread_id) {
    std::string start = "\nthread '";
    start += thread_name;
    start += "' (";
    start += std::to_string(thread_id);
    start += ") ";
    return start;
}

std::string thread_report_at(std::string_view thread_name, long thread_id, std::string_view event,
                             std::string_view location, std::string_view message) {
    std::string report = thread_report_start(thread_name, thread_id);
    report += event;
    report += " at ";
    report += location;
    report += ":\n";
    report += message;
    report += '\n';
    return report;
}

std::string panic_report(std::string_view thread_name, long thread_id, std::string_view location,
                         std::string_view message) {
    return thread_report_at(thread_name, thread_id, "panicked", location, message);
}

std::string requested_backtrace() {
    return backtraces_enabled() ? stack_backtrace() : std::string();
}

std::string current_thread_panic_report(const PanicInfo& info) {
    std::string report =
        panic_report(current_thread_name(), current_thread_id(), info.location, info.message);
    if (backtraces_enabled()) {
        report += stack_backtrace();
    } else if (!first_report_written.exchange(true)) {
        report += BACKTRACE_NOTE;
    }
    return report;
}

void default_panic_hook(const PanicInfo& info) {
    // One piece, so that a report in a shared capture buffer is never split by another thread.
    write_thread_stderr(current_thread_panic_report(info));
}

void panic(std::string message, std::source_location location) {
    add_panic_context(message);
    if (!PanicCatch::active()) {
        const std::string where = format_location(location);
        if (in_forked_child()) {
            // A copy of the run: unwinding would hand the panic to the run's copy of the test,
            // which reports into nothing and goes on with the copy of the run. It ends here.
            write_all_to_fd(STDERR_FD, current_thread_panic_report(PanicInfo{message, where}));
            exit_process_at_once(FAILURE_STATUS);
        }
        // PanicInfo holds views of message and where, which are gone once the panic unwinds: a
        // hook that keeps the text must copy it. The message may be moved into the exception only
        // after the hook has returned.
        panic_hook.load()(PanicInfo{message, where});
    }
    throw Panic(std::move(message));
}

void set_current_thread_name(std::string_view name) noexcept {
    thread_name = name;
}
std::string_view current_thread_name() noexcept {
    return thread_name;
}
long current_thread_id() {
    return current_os_thread_id();
}

// Neither the hook nor the context frames take part and nothing is thrown, so a PanicCatch on the
// stack cannot hold this back.
void fatal_panic(std::string_view message, std::source_location location) {
    const std::string where = format_location(location);
    const std::string report = current_thread_panic_report(PanicInfo{message, where});
    write_all_to_fd(STDERR_FD, report);
    exit_process(FAILURE_STATUS);
}

}  // namespace platform
