#include "runner/runtime/stdio_capture.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/process.hpp"
#include "platform/standard_streams.hpp"
#include "platform/stdio_locks.hpp"
#include "platform/write_stream.hpp"
#include "runner/runtime/capture.hpp"

namespace platform {
namespace {

std::ptrdiff_t write_to_thread_output(void* cookie, const char* bytes, std::size_t size) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
    return write_thread_output(fd, std::string_view(bytes, size))
               ? static_cast<std::ptrdiff_t>(size)
               : -1;
}

int reopen_on_close(void* cookie);

std::FILE* open_capturing_stream(int fd) {
    std::FILE* stream = open_write_stream(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)),
                                          &write_to_thread_output, &reopen_on_close);
    if (stream != nullptr) {
        // Unbuffered, so that each call reaches the capture at once, between the writes
        // through std::cout.
        std::setvbuf(stream, nullptr, _IONBF, 0);
    }
    return stream;
}

// The capturing stream of each descriptor, opened at the first capture and never closed by
// the runner: a thread that a test started may still be writing to it after the run. The
// originals are those that the capture replaced.
struct CapturedStream {
    std::atomic<std::FILE*> capturing{nullptr};
    std::atomic<std::FILE*> original{nullptr};
};
CapturedStream captured_out;
CapturedStream captured_err;

CapturedStream& captured(int fd) {
    return fd == STDOUT_FD ? captured_out : captured_err;
}

std::FILE* capturing_stream(int fd) {
    CapturedStream& stream = captured(fd);
    if (stream.capturing.load() == nullptr) {
        stream.capturing.store(open_capturing_stream(fd));
    }
    return stream.capturing.load();
}

// A test that closes stdout or stderr closes the capturing stream, which glibc frees when this
// returns: a fresh one takes its place, so that what the test and later tests write through C
// stdio is captured as before and nothing writes to freed memory.
int reopen_on_close(void* cookie) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
    CapturedStream& stream = captured(fd);
    std::FILE* fresh = open_capturing_stream(fd);
    std::FILE* const closing = stream.capturing.exchange(fresh);
    if (fresh == nullptr) {
        fresh = stream.original.load();
    }
    std::FILE*& standard = fd == STDOUT_FD ? stdout : stderr;
    if (standard == closing) {
        standard = fresh;
    }
    return 0;
}

}  // namespace

StdioCapture::StdioCapture() {
    // After a run that left threads of tests running, the capturing streams are still in place.
    saved_stdout_ = stdout == captured_out.capturing.load() ? captured_out.original.load() : stdout;
    saved_stderr_ = stderr == captured_err.capturing.load() ? captured_err.original.load() : stderr;
    flush_before_own_write(saved_stdout_);
    flush_before_own_write(saved_stderr_);
    captured_out.original.store(saved_stdout_);
    captured_err.original.store(saved_stderr_);
    // Assigned only when it changes: a thread left running by an earlier run may read it.
    if (std::FILE* const out = capturing_stream(STDOUT_FD); out != nullptr && stdout != out) {
        stdout = out;
    }
    if (std::FILE* const err = capturing_stream(STDERR_FD); err != nullptr && stderr != err) {
        stderr = err;
    }
}

StdioCapture::~StdioCapture() {
    // A thread of a test that still runs may read `stdout` or `stderr` at any moment, and
    // nothing orders that read with a store here: the capturing streams stay for the rest of
    // the process, writing straight to the descriptors for the threads that capture nothing.
    if (LiveThreadCount::any()) {
        flush_before_own_write(saved_stdout_);
        flush_before_own_write(saved_stderr_);
        return;
    }
    stdout = saved_stdout_;
    stderr = saved_stderr_;
}

}  // namespace platform
