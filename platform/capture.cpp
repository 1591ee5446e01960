/*
 * Routes the standard C++ streams by thread. Each write looks up the thread-local pointer and
 * either appends to that CaptureBuffer or goes to the stream's own descriptor.
 * install_capturing_streams changes the streams for the whole process, while set_thread_capture
 * acts on the calling thread alone, so a new thread has no capture until it sets one.
 */
#include "platform/capture.hpp"

#include <unistd.h>

#include <iostream>
#include <streambuf>

#include "platform/process.hpp"

namespace platform {
namespace {

thread_local std::shared_ptr<CaptureBuffer> current_capture;

// Holds no buffer of its own, so every character reaches xsputn or overflow at once and
// lands in the writing thread's capture buffer, in the order written.
class CapturingStreambuf final : public std::streambuf {
  public:
    explicit CapturingStreambuf(int fd) : fd_(fd) {}

  protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        if (count <= 0) {
            return 0;
        }
        return emit(std::string_view(bytes, static_cast<std::size_t>(count))) ? count : 0;
    }

    int_type overflow(int_type character) override {
        // An eof argument carries no character to write; the answer must differ from eof, which
        // would report a failure.
        if (traits_type::eq_int_type(character, traits_type::eof())) {
            return traits_type::not_eof(character);
        }
        const char byte = traits_type::to_char_type(character);
        return emit(std::string_view(&byte, 1)) ? character : traits_type::eof();
    }

    int sync() override { return 0; }

  private:
    bool emit(std::string_view bytes) const {
        if (current_capture) {
            current_capture->append(bytes);
            return true;
        }
        return write_all_to_fd(fd_, bytes) == 0;
    }

    int fd_;
};

}  // namespace

void CaptureBuffer::append(std::string_view bytes) {
    const std::lock_guard lock(mutex_);
    bytes_.append(bytes);
}

// Returns a copy made under the lock, since other threads may still be appending.
std::string CaptureBuffer::contents() const {
    const std::lock_guard lock(mutex_);
    return bytes_;
}

void install_capturing_streams() {
    // Never destroyed: the standard streams are flushed at exit, after static destructors.
    static CapturingStreambuf* const out = new CapturingStreambuf(STDOUT_FILENO);
    static CapturingStreambuf* const err = new CapturingStreambuf(STDERR_FILENO);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    std::clog.rdbuf(err);
}

std::shared_ptr<CaptureBuffer> set_thread_capture(std::shared_ptr<CaptureBuffer> buffer) {
    // After the swap the parameter holds the previous buffer, so a caller can restore it by
    // passing the result back in.
    current_capture.swap(buffer);
    return buffer;
}

std::shared_ptr<CaptureBuffer> thread_capture() {
    return current_capture;
}

void write_thread_stderr(std::string_view bytes) {
    if (current_capture) {
        current_capture->append(bytes);
    } else {
        write_all_to_fd(STDERR_FILENO, bytes);
    }
}

}  // namespace platform
