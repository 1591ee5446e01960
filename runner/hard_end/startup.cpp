#include "runner/hard_end/startup.hpp"

#include <exception>
#include <source_location>

#include "platform/process.hpp"
#include "platform/signal_action.hpp"
#include "platform/signal_numbers.hpp"
#include "platform/signal_stack.hpp"
#include "runner/hard_end/exit_guard.hpp"
#include "runner/hard_end/fatal_signals.hpp"
#include "runner/hard_end/termination.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/failure_status.hpp"
#include "runner/runtime/panic.hpp"

namespace platform {
namespace {

std::vector<std::string> kept_arguments;

}  // namespace

int start(int argc, char** argv, void (*main_routine)()) {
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
        fatal_panic(error.what());
    } catch (...) {
        fatal_panic("the main routine ended by an exception of unknown type");
    }
    return 0;
}

const std::vector<std::string>& arguments() {
    return kept_arguments;
}

}  // namespace platform
