#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

// The output that one test wrote through std::cout, std::cerr and std::clog, in the order
// written. Shared by the test's thread and the threads it starts, hence the lock.
class CaptureBuffer {
  public:
    void append(std::string_view bytes);
    std::string contents() const;

  private:
    mutable std::mutex mutex_;
    std::string bytes_;
};

// Replaces the stream buffers of std::cout, std::cerr and std::clog by unbuffered ones that
// write into the current thread's capture buffer when it has one, and straight to file
// descriptor 1 or 2 otherwise. Called once by the platform's start-up.
void install_capturing_streams();

// The current thread's capture buffer, or null. Setting returns the previous one.
std::shared_ptr<CaptureBuffer> set_thread_capture(std::shared_ptr<CaptureBuffer> buffer);
std::shared_ptr<CaptureBuffer> thread_capture();

// Writes to the current thread's standard error as std::cerr does: into the capture buffer
// when there is one. Used for panic reports, which are assembled first and written in one piece.
void write_thread_stderr(std::string_view bytes);

}  // namespace platform
