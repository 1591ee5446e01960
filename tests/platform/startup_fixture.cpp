// Runs one scene of the platform's start-up, chosen by the first argument.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "runner/hard_end/startup.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/thread.hpp"

namespace {

// Linux keeps at most 15 bytes of a thread's name, so output that shows these 30 whole cannot have
// read them back from the system.
constexpr const char* TEST_THREAD = "a_test_thread_with_a_long_name";

// An exception that reaches the edge of a noexcept function ends in std::terminate, so no handler
// further up the stack gets it.
void panic_without_unwinding() noexcept {
    platform::panic("cannot unwind");
}

[[noreturn]] void throw_runtime_error() {
    throw std::runtime_error("not a panic");
}

void throw_without_unwinding() noexcept {
    throw_runtime_error();
}

// The capture must be set before the spawn, because a new thread takes over the capture its
// creator has at that moment.
void run_on_test_thread(bool capture) {
    if (capture) {
        platform::set_thread_capture(std::make_shared<platform::CaptureBuffer>());
    }
    auto thread = platform::spawn_thread(TEST_THREAD, platform::min_stack_size(), [] {
        std::cout << "printed by the test\n";
        std::cerr << "error line of the test\n";
        panic_without_unwinding();
    });
    if (!thread) {
        platform::fatal_panic(thread.error().describe());
    }
    thread->join();
}

void scene() {
    const auto& arguments = platform::arguments();
    // Element 0 is the program itself. Without a scene argument the name is empty, no branch
    // matches and the scene returns with nothing done.
    const std::string name = arguments.size() > 1 ? arguments[1] : std::string();
    if (name == "print") {
        std::cout << "out " << platform::current_thread_name() << '\n';
        std::cerr << "err\n";
        std::clog << "log\n";
        // The brackets keep the arguments apart: an empty one shows as [] and one with a space
        // stays a single item.
        for (const auto& argument : arguments) {
            std::cout << '[' << argument << ']';
        }
    } else if (name == "panic") {
        std::cout << "before\n";
        platform::panic("main routine panicked");
    } else if (name == "exception") {
        throw std::runtime_error("a runtime error");
    } else if (name == "unknown") {
        // An int does not derive from std::exception, so a handler has no what() text to report.
        throw 42;
    } else if (name == "terminate-captured") {
        run_on_test_thread(true);
    } else if (name == "terminate-uncaptured") {
        run_on_test_thread(false);
    } else if (name == "terminate-exception") {
        throw_without_unwinding();
    } else if (name == "terminate-directly") {
        // Unlike the other terminate scenes, no exception is in flight here.
        std::terminate();
    } else if (name == "signal-main") {
        // raise sends the signal to the calling thread, so this one hits the thread that runs the
        // scene.
        std::raise(SIGSEGV);
    } else if (name == "signal-named-thread") {
        auto thread = platform::spawn_thread("a_named_thread", platform::min_stack_size(),
                                             [] { std::raise(SIGBUS); });
        thread->join();
    } else if (name == "exit-3") {
        std::exit(3);
    } else if (name == "min-stack") {
        // Asked before and after the variable is set, so the two printed lines show whether the
        // second call follows the change.
        std::cout << platform::min_stack_size() << '\n';
        ::setenv("RUNNER_MIN_STACK", "12345", 1);
        std::cout << platform::min_stack_size() << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    return platform::start(argc, argv, &scene);
}
