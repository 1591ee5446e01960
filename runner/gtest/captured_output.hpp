#pragma once

#include <string>

// GoogleTest's capture of the standard streams: what the calling thread writes to standard output
// (or error) through std::cout, std::cerr, std::clog and C stdio, from CaptureStdout() on, is
// kept from the test's output and handed back by GetCapturedStdout(), which ends the capture.
namespace testing::internal {

void CaptureStdout();
void CaptureStderr();
std::string GetCapturedStdout();
std::string GetCapturedStderr();

}  // namespace testing::internal

namespace runner::gtest {

// Ends the captures that the calling thread's test left running, dropping what they kept, so
// that the next test on the thread writes to its own output.
void end_captures();

}  // namespace runner::gtest
