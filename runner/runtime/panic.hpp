#pragma once

#include <exception>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Environment;

// The exception that a panic unwinds with. Tests catch it on the thread that raised it.
class Panic : public std::exception {
  public:
    explicit Panic(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }

  private:
    std::string message_;
};

struct PanicInfo {
    std::string_view message;
    // "{file}:{line}:{column}"
    std::string_view location;
};

using PanicHook = void (*)(const PanicInfo& info);

// Replaces the hook that reports a panic before it unwinds; returns the previous hook.
PanicHook set_panic_hook(PanicHook hook);

// Writes the report to the current thread's standard error (std::cerr), so that it lands in a
// test's capture buffer while capture is on.
void default_panic_hook(const PanicInfo& info);

std::string format_location(const std::source_location& location);

// Reports the panic through the hook, then throws Panic. The message ends with the text of
// the thread's panic context frames (runner/runtime/panic_context.hpp); inside a check that catches
// panics itself, no report is written. In a process forked from the run's, outside such a
// check, the report goes to standard error and the process ends at once with status 101.
//
// Called directly, the position is that of the call, which compilers place differently: GCC at
// the call's "(", Clang at its first character. PLATFORM_PANIC("message") reports the position
// of its own first character on both.
[[noreturn]] void panic(std::string message,
                        std::source_location location = std::source_location::current());

struct PanicAt {
    std::source_location location;

    [[noreturn]] void operator()(std::string message) const { panic(std::move(message), location); }
};

// An object-like macro: its own tokens carry the position, which compilers give alike, where
// the arguments of a function-like macro would move it to the closing parenthesis on Clang.
// clang-format off
#define PLATFORM_PANIC ::platform::PanicAt{::std::source_location::current()}
// clang-format on

// RUNNER_BACKTRACE set to anything but "0"; read once per process for the panic reports.
bool backtraces_requested(const Environment& env);

// "\nthread '{thread}' ({id}) ": how every report about a thread begins.
std::string thread_report_start(std::string_view thread_name, long thread_id);

// "\nthread '{thread}' ({id}) {event} at {location}:\n{message}\n": the report of what a thread
// did at a place in the code, "panicked" or "failed a check".
std::string thread_report_at(std::string_view thread_name, long thread_id, std::string_view event,
                             std::string_view location, std::string_view message);

// "\nthread '{thread}' ({id}) panicked at {location}:\n{message}\n"
std::string panic_report(std::string_view thread_name, long thread_id, std::string_view location,
                         std::string_view message);

// A backtrace of the calling thread ("stack backtrace:\n" and one line per frame) when
// RUNNER_BACKTRACE asks for one, else empty.
std::string requested_backtrace();

// The line that follows the first panic report of a process when no backtrace is asked for.
inline constexpr std::string_view BACKTRACE_NOTE =
    "note: set the environment variable RUNNER_BACKTRACE=1 to print a backtrace with each panic "
    "report\n";

// The complete report of the current thread: the report text, then the backtrace note after
// the first report of the process, or a backtrace after every report when RUNNER_BACKTRACE is set.
std::string current_thread_panic_report(const PanicInfo& info);

// The thread names that panic reports show. The main thread is "main" once the platform's
// start-up has named it; a thread the platform did not name is "<unnamed>". The name is not
// copied: its text must outlive the thread's use of it. Reading it constructs nothing, so signal
// handlers may call current_thread_name too.
void set_current_thread_name(std::string_view name) noexcept;
std::string_view current_thread_name() noexcept;
long current_thread_id();

// Ends the process like an uncaught panic of the current thread: the report on standard error
// (never captured), then exit status 101.
[[noreturn]] void fatal_panic(std::string_view message,
                              std::source_location location = std::source_location::current());

}  // namespace platform
