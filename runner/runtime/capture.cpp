#include "runner/runtime/capture.hpp"

#include <iostream>
#include <new>
#include <streambuf>
#include <type_traits>
#include <utility>

#include "platform/pause.hpp"
#include "platform/process.hpp"
#include "platform/standard_streams.hpp"
#include "runner/runtime/running_tests.hpp"

namespace platform {
namespace {

// The thread's reference to its capture buffer. A thread-local object with a destructor makes
// the C++ runtime register a destructor for the thread at its first use, which allocates; under
// memory pressure that registration fails and ends the process ("failed to register TLS
// destructor"). So the reference lives in raw storage, built and dropped by hand.
class CaptureSlot {
  public:
    CaptureBuffer* get() const noexcept { return buffer_; }

    std::shared_ptr<CaptureBuffer> shared() const {
        return buffer_ != nullptr ? *owner() : nullptr;
    }

    std::shared_ptr<CaptureBuffer> exchange(std::shared_ptr<CaptureBuffer> next) noexcept {
        std::shared_ptr<CaptureBuffer> previous;
        if (buffer_ != nullptr) {
            previous = std::move(*owner());
            owner()->~shared_ptr();
        }
        buffer_ = next.get();
        if (buffer_ != nullptr) {
            new (storage_) std::shared_ptr<CaptureBuffer>(std::move(next));
        }
        return previous;
    }

  private:
    std::shared_ptr<CaptureBuffer>* owner() const noexcept {
        return std::launder(reinterpret_cast<std::shared_ptr<CaptureBuffer>*>(storage_));
    }

    // Holds a shared_ptr exactly while buffer_ is not null.
    alignas(std::shared_ptr<CaptureBuffer>) mutable unsigned char storage_[sizeof(
        std::shared_ptr<CaptureBuffer>)]{};
    CaptureBuffer* buffer_ = nullptr;
};

static_assert(std::is_trivially_destructible_v<CaptureSlot>,
              "test threads must not register thread-local destructors");

constinit thread_local CaptureSlot current_capture;

// The taps of descriptors 1 and 2; plain pointers, so no thread-local destructor.
constinit thread_local CaptureBuffer* stream_taps[2] = {nullptr, nullptr};

CaptureBuffer** tap_slot(int fd) noexcept {
    return fd == STDOUT_FD ? &stream_taps[0] : fd == STDERR_FD ? &stream_taps[1] : nullptr;
}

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
        return write_thread_output(fd_, std::string_view(bytes, static_cast<std::size_t>(count)))
                   ? count
                   : 0;
    }

    int_type overflow(int_type character) override {
        if (traits_type::eq_int_type(character, traits_type::eof())) {
            return traits_type::not_eof(character);
        }
        const char byte = traits_type::to_char_type(character);
        return write_thread_output(fd_, std::string_view(&byte, 1)) ? character
                                                                    : traits_type::eof();
    }

    int sync() override { return 0; }

  private:
    int fd_;
};

}  // namespace

void CaptureBuffer::append(std::string_view bytes) {
    const std::lock_guard lock(mutex_);
    bytes_.append(bytes);
}

std::string CaptureBuffer::contents() const {
    const std::lock_guard lock(mutex_);
    return bytes_;
}

std::string CaptureBuffer::take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(bytes_, std::string());
}

bool CaptureBuffer::try_write_to_fd(int fd) const noexcept {
    return try_read([fd](std::string_view bytes) { write_all_to_fd(fd, bytes); });
}

void CaptureBuffer::pause_between_attempts() noexcept {
    pause_for_ns(1'000'000);
}

std::optional<std::string> CaptureBuffer::try_contents() const {
    const std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        return std::nullopt;
    }
    return bytes_;
}

void install_capturing_streams() {
    // Never destroyed: the standard streams are flushed at exit, after static destructors.
    static CapturingStreambuf* const out = new CapturingStreambuf(STDOUT_FD);
    static CapturingStreambuf* const err = new CapturingStreambuf(STDERR_FD);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    std::clog.rdbuf(err);
}

std::shared_ptr<CaptureBuffer> set_thread_capture(std::shared_ptr<CaptureBuffer> buffer) {
    return current_capture.exchange(std::move(buffer));
}

std::shared_ptr<CaptureBuffer> thread_capture() {
    return current_capture.shared();
}

CaptureBuffer* thread_capture_for_signal_handler() noexcept {
    return current_capture.get();
}

namespace {

// A thread that outlives its test writes past the test's buffer, which nobody reads any more.
bool captures_for_a_running_test() noexcept {
    const RunningTestTicket test = current_test();
    return !test.valid() || test.table->is_running(test);
}

}  // namespace

CaptureBuffer* set_thread_stream_tap(int fd, CaptureBuffer* tap) noexcept {
    CaptureBuffer** const slot = tap_slot(fd);
    return slot != nullptr ? std::exchange(*slot, tap) : nullptr;
}

bool write_thread_output(int fd, std::string_view bytes) noexcept {
    if (CaptureBuffer** const tap = tap_slot(fd); tap != nullptr && *tap != nullptr) {
        try {
            (*tap)->append(bytes);
            return true;
        } catch (...) {
            return false;
        }
    }
    CaptureBuffer* const buffer = current_capture.get();
    if (buffer != nullptr && captures_for_a_running_test()) {
        try {
            buffer->append(bytes);
            return true;
        } catch (...) {
            // Out of memory: the bytes are lost, the writer sees a failed write.
            return false;
        }
    }
    return write_all_to_fd(fd, bytes) == 0;
}

void write_thread_stderr(std::string_view bytes) {
    write_thread_output(STDERR_FD, bytes);
}

}  // namespace platform
