#include "runner/hard_end/startup.hpp"

#include <exception>
#include <source_location>
#include <system_error>

#include "platform/process.hpp"
#include "platform/process_id.hpp"
#include "platform/signal_action.hpp"
#include "platform/signal_numbers.hpp"
#include "platform/signal_stack.hpp"
#include "platform/thread_creation.hpp"
#include "runner/hard_end/exit_guard.hpp"
#include "runner/hard_end/fatal_signals.hpp"
#include "runner/hard_end/termination.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/failure_status.hpp"
#include "runner/runtime/panic.hpp"

namespace platform {
namespace {

std::vector<std::string> kept_arguments;

// What the report of an exception that ended the main routine says: when a thread the run needs
// could not be made because the link left out thread creation, that cause and its fix.
const char* exception_message(const std::exception& error) {
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    const bool no_thread_creation = system != nullptr &&
                                    system->code() == std::errc::function_not_supported &&
                                    !os_thread_creation_available();
    return no_thread_creation ? MISSING_THREAD_CREATION_MESSAGE : error.what();
}

}  // namespace

int start(int argc, char** argv, void (*main_routine)()) {
    record_run_process();
    kept_arguments.assign(argv, argv + argc);
    set_current_thread_name("main");
    install_capturing_streams();
    install_termination_handler();
    // The main thread's, until the exit handlers that run after the exit guard.
    static const AlternateSignalStack main_signal_stack;
    install_fatal_signal_handlers();
    install_exit_guard();
    // A reader that goes away makes writes fail with EPIPE, reported as an output error,
    // instead of killing the process without a word.
    ignore_signal(SIGNAL_PIPE);
    try {
        main_routine();
    } catch (const Panic&) {
        // Reported by the panic hook when it was raised.
        exit_process(FAILURE_STATUS);
    } catch (const std::exception& error) {
        fatal_panic(exception_message(error));
    } catch (...) {
        fatal_panic("the main routine ended by an exception of unknown type");
    }
    // A return to main would run the static destructors under the threads of tests that still
    // run; the process ends here instead, as every other end with such threads does.
    if (LiveThreadCount::any()) {
        exit_process(0);
    }
    return 0;
}

const std::vector<std::string>& arguments() {
    return kept_arguments;
}

}  // namespace platform
