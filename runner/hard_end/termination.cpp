#include "runner/hard_end/termination.hpp"

#include <cstdlib>
#include <exception>
#include <source_location>
#include <string>

#include "platform/process.hpp"
#include "platform/process_id.hpp"
#include "platform/standard_streams.hpp"
#include "runner/hard_end/fatal_signals.hpp"
#include "runner/hard_end/hard_end.hpp"
#include "runner/hard_end/report_gate.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/running_tests.hpp"

namespace platform {
namespace {

std::string termination_message() {
    const std::exception_ptr exception = std::current_exception();
    if (!exception) {
        return "the program was terminated without an exception in flight";
    }
    try {
        std::rethrow_exception(exception);
    } catch (const Panic&) {
        // The hook has reported the panic itself already.
        return "panic in a function that cannot unwind";
    } catch (const std::exception& error) {
        return std::string("exception in a function that cannot unwind: ") + error.what();
    } catch (...) {
        return "exception in a function that cannot unwind";
    }
}

// The captured output so far of the terminating thread's test, as the run's report shows it.
void report_thread_output() {
    if (const RunningTestTicket ticket = current_test(); ticket.valid()) {
        report_hard_end_test(ticket);
    } else if (const auto capture = thread_capture()) {
        write_all_to_fd(STDOUT_FD, capture->contents());
    }
}

// A second thread waits instead of cutting the first one's report short; a fault inside the
// handler aborts at once. A forked child is a copy of the run, not the run: it writes only its
// panic report, to its own standard error.
[[noreturn]] void on_terminate() {
    const bool in_the_run = !in_forked_child();
    if (in_the_run && !close_report_gate()) {
        let_abort_pass();
        std::abort();
    }
    if (in_the_run) {
        report_thread_output();
    }
    const std::string message = termination_message();
    const std::string location = format_location(std::source_location::current());
    write_all_to_fd(STDERR_FD, current_thread_panic_report(PanicInfo{message, location}));
    if (in_the_run) {
        const std::string_view cause[] = {message};
        finish_hard_end_report(cause);
    }
    // This abort has been reported; the fatal-signal report would only repeat it.
    let_abort_pass();
    std::abort();
}

}  // namespace

void install_termination_handler() {
    std::set_terminate(&on_terminate);
}

}  // namespace platform
