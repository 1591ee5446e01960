/*
 * Runs the program's main routine inside the platform's setup and turns an exception that escapes
 * it into an exit with code 101. start() keeps the arguments, names the thread and installs the
 * capturing streams and the termination handler before the routine runs, so the routine can rely
 * on all of them.
 */
#include "platform/startup.hpp"

#include <unistd.h>

#include <exception>
#include <source_location>

#include "platform/capture.hpp"
#include "platform/panic.hpp"
#include "platform/process.hpp"
#include "platform/termination.hpp"

namespace platform {
namespace {

std::vector<std::string> kept_arguments;

[[noreturn]] void exit_with_main_report(std::string_view message, std::source_location location) {
    const std::string where = format_location(location);
    write_all_to_fd(STDERR_FILENO, current_thread_panic_report(PanicInfo{message, where}));
    exit_process(101);
}

}  // namespace

int start(int argc, char** argv, void (*main_routine)()) {
    kept_arguments.assign(argv, argv + argc);
    set_current_thread_name("main");
    install_capturing_streams();
    install_termination_handler();
    try {
        main_routine();
    } catch (const Panic&) {
        // Reported by the panic hook when it was raised.
        exit_process(101);
    } catch (const std::exception& error) {
        // The location is taken here, so the report names this handler and not the place of the
        // throw.
        exit_with_main_report(error.what(), std::source_location::current());
    } catch (...) {
        exit_with_main_report("the main routine ended by an exception of unknown type",
                              std::source_location::current());
    }
    return 0;
}

// Empty until start() has run; argv[0] comes first.
const std::vector<std::string>& arguments() {
    return kept_arguments;
}

}  // namespace platform
