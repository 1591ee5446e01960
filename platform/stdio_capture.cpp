#include "platform/stdio_capture.hpp"

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "platform/capture.hpp"

namespace platform {
namespace {

ssize_t write_to_thread_output(void* cookie, const char* bytes, std::size_t size) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
    return write_thread_output(fd, std::string_view(bytes, size)) ? static_cast<ssize_t>(size) : -1;
}

std::FILE* open_capturing_stream(int fd) {
    const cookie_io_functions_t functions{
        .read = nullptr, .write = &write_to_thread_output, .seek = nullptr, .close = nullptr};
    std::FILE* stream =
        ::fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), "w", functions);
    if (stream != nullptr) {
        // Unbuffered, so that each call reaches the capture at once, between the writes
        // through std::cout.
        std::setvbuf(stream, nullptr, _IONBF, 0);
    }
    return stream;
}

// Opened once and never closed: a thread that a test started may still be writing to them
// after the run.
std::FILE* capturing_stream(int fd) {
    static std::FILE* const out = open_capturing_stream(STDOUT_FILENO);
    static std::FILE* const err = open_capturing_stream(STDERR_FILENO);
    return fd == STDOUT_FILENO ? out : err;
}

}  // namespace

StdioCapture::StdioCapture() : saved_stdout_(stdout), saved_stderr_(stderr) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (std::FILE* const out = capturing_stream(STDOUT_FILENO)) {
        stdout = out;
    }
    if (std::FILE* const err = capturing_stream(STDERR_FILENO)) {
        stderr = err;
    }
}

StdioCapture::~StdioCapture() {
    stdout = saved_stdout_;
    stderr = saved_stderr_;
}

}  // namespace platform
