#include "platform/termination.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <source_location>
#include <string>

#include "platform/capture.hpp"
#include "platform/fatal_signals.hpp"
#include "platform/panic.hpp"
#include "platform/process.hpp"

namespace platform {
namespace {

// The thread that is ending the process, so that a second thread waits instead of cutting
// the first one's output short, and a fault inside the handler aborts at once.
std::atomic<long> terminating_thread{0};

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

[[noreturn]] void on_terminate() {
    long expected = 0;
    const long self = current_thread_id();
    if (!terminating_thread.compare_exchange_strong(expected, self)) {
        if (expected == self) {
            let_abort_pass();
            std::abort();
        }
        for (;;) {
            ::pause();
        }
    }
    if (const auto capture = thread_capture()) {
        write_all_to_fd(STDOUT_FILENO, capture->contents());
    }
    const std::string message = termination_message();
    const std::string location = format_location(std::source_location::current());
    write_all_to_fd(STDERR_FILENO, current_thread_panic_report(PanicInfo{message, location}));
    // This abort has been reported; the fatal-signal report would only repeat it.
    let_abort_pass();
    std::abort();
}

}  // namespace

void install_termination_handler() {
    std::set_terminate(&on_terminate);
}

}  // namespace platform
