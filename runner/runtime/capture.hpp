#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The output that one test wrote through std::cout, std::cerr, std::clog and C stdio, in the
// order written. Shared by the test's thread and the threads it starts, hence the lock.
class CaptureBuffer {
  public:
    void append(std::string_view bytes);
    std::string contents() const;
    // Moves the bytes out and leaves the buffer empty: no copy, however much was captured.
    std::string take();
    // Writes the bytes so far to `fd` with write(2) only, without waiting for the lock: false
    // when another writer holds it (also the interrupted thread itself). For signal handlers.
    bool try_write_to_fd(int fd) const noexcept;
    // A copy of the bytes so far, absent when another thread holds the lock: for a reader that
    // must not wait on a thread that may never let go of it.
    std::optional<std::string> try_contents() const;
    // Calls visit(bytes so far) while holding the lock, without ever waiting for it: up to
    // `attempts` tries, 1 ms apart; false when another writer held it each time (it may be the
    // interrupted thread itself). Async-signal-safe when `visit` is.
    template <typename Visit>
    bool try_read(Visit&& visit, int attempts = 1) const noexcept;

  private:
    static void pause_between_attempts() noexcept;

    mutable std::mutex mutex_;
    std::string bytes_;
};

template <typename Visit>
bool CaptureBuffer::try_read(Visit&& visit, int attempts) const noexcept {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) {
            pause_between_attempts();
        }
        if (mutex_.try_lock()) {
            visit(std::string_view(bytes_));
            mutex_.unlock();
            return true;
        }
    }
    return false;
}

// Replaces the stream buffers of std::cout, std::cerr and std::clog by unbuffered ones that
// write into the current thread's capture buffer when it has one, and straight to file
// descriptor 1 or 2 otherwise. Called once by the platform's start-up.
void install_capturing_streams();

// The current thread's capture buffer, or null. Setting returns the previous one. A thread that
// sets a buffer sets null again before it ends: the thread keeps its reference in storage
// without a destructor, so a reference still set when the thread ends is never dropped.
std::shared_ptr<CaptureBuffer> set_thread_capture(std::shared_ptr<CaptureBuffer> buffer);
std::shared_ptr<CaptureBuffer> thread_capture();

// The current thread's buffer without taking a reference: a plain thread-local read that a
// signal handler may make (then CaptureBuffer::try_write_to_fd). Null when none is set.
CaptureBuffer* thread_capture_for_signal_handler() noexcept;

// While set, what the current thread writes to descriptor 1 or 2 (`fd`) through the capturing
// streams goes into `tap` alone, neither into its capture buffer nor to the descriptor: a
// layer's capture of one stream (GoogleTest's CaptureStdout). Setting returns the previous tap;
// the caller keeps the buffer alive while it is set and sets null again.
CaptureBuffer* set_thread_stream_tap(int fd, CaptureBuffer* tap) noexcept;

// Writes as std::cout (fd 1) and std::cerr (fd 2) do: into the stream's tap when one is set,
// into the current thread's capture buffer when there is one, else every byte to the descriptor.
// False when that failed.
bool write_thread_output(int fd, std::string_view bytes) noexcept;

// Writes to the current thread's standard error as std::cerr does: into the capture buffer
// when there is one. Used for panic reports, which are assembled first and written in one piece.
void write_thread_stderr(std::string_view bytes);

}  // namespace platform
