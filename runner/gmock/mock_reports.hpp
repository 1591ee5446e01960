#pragma once

#include <string>

// How a mock tells what happened: a failure of the test whose thread made the call, and a note
// (GoogleMock's warnings) on the thread's standard output.
namespace testing::internal {

// At `file:line`, or at no place of the source for "unknown file" with line 0.
void report_mock_failure(const char* file, int line, const std::string& message);
void write_mock_note(const std::string& text);
// Whether --gmock_verbose lets warnings show.
bool shows_warnings();

inline constexpr const char* UNINTERESTING_NOTE =
    "NOTE: You can safely ignore the above warning unless this call should not happen.  Do not "
    "suppress it by blindly adding an EXPECT_CALL() if you don't mean to enforce the call.  See "
    "https://github.com/google/googletest/blob/master/docs/gmock_cook_book.md"
    "#knowing-when-to-expect for details.\n";

}  // namespace testing::internal
