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

// Writes the failure report of the current thread and counts it for the test the thread
// belongs to.
void report_failure(SourcePlace place, std::string_view message, bool fatal);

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
