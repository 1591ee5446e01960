#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How the layer's assertions report: a failure in the expectation form, counted for the
// current test.
namespace runner::gtest {

// A position of the source; column 0 when only the line is known.
struct SourcePlace {
    const char* file;
    int line;
    int column;
};

// From now on the failures and skips are reported as GoogleTest's console shows them
// ("{file}:{line}: Failure" and the message, on standard output), for a run whose report is
// that console.
void use_console_form();
bool console_form();

// Writes the failure report of the current thread and counts it for the test the thread
// belongs to.
void report_failure(SourcePlace place, std::string_view message, bool fatal);

// A failure's or a skip's place as the report documents give it: "{file}:{line}", or the file
// alone without a line.
std::string part_place(const char* file, int line);

// Inside a catch (...) around a hook of the layer (a suite's or an environment's set-up or
// tear-down, a fixture's constructor): reports the exception as GoogleTest words it, "C++
// exception with description \"{what}\" thrown in {hook}.", at no place of the source, as a
// fatal failure. A panic (which reported itself), a skip and the unwinding of a thread's end are
// rethrown.
void report_hook_exception(std::string_view hook);

// What the current test has met so far.
bool has_failure();
bool has_fatal_failure();
bool has_nonfatal_failure();
std::size_t fatal_failures();

// The trace lines of SCOPED_TRACE while in scope, innermost first in every failure.
class ScopedTrace {
  public:
    ScopedTrace(const char* file, int line, std::string message);
    ~ScopedTrace();
    ScopedTrace(const ScopedTrace&) = delete;
    ScopedTrace& operator=(const ScopedTrace&) = delete;
};

}  // namespace runner::gtest
