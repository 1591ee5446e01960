#include "runner/gtest/captured_output.hpp"

#include "platform/standard_streams.hpp"
#include "runner/runtime/capture.hpp"

namespace testing::internal {
namespace {

// Starts a capture of `fd` on the calling thread; a capture already running starts again.
void capture(int fd) {
    delete platform::set_thread_stream_tap(fd, new platform::CaptureBuffer());
}

// Ends the capture of `fd` and hands back what it kept: empty when none ran.
std::string captured(int fd) {
    platform::CaptureBuffer* const tap = platform::set_thread_stream_tap(fd, nullptr);
    if (tap == nullptr) {
        return {};
    }
    std::string bytes = tap->take();
    delete tap;
    return bytes;
}

}  // namespace

void CaptureStdout() {
    capture(platform::STDOUT_FD);
}

void CaptureStderr() {
    capture(platform::STDERR_FD);
}

std::string GetCapturedStdout() {
    return captured(platform::STDOUT_FD);
}

std::string GetCapturedStderr() {
    return captured(platform::STDERR_FD);
}

}  // namespace testing::internal

namespace runner::gtest {

void end_captures() {
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
}

}  // namespace runner::gtest
