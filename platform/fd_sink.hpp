#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// Bytes to a file descriptor through a small buffer of its own, with write(2) or, from a given
// offset on, pwrite(2) only: for reports written from signal and exit handlers, which may
// neither allocate nor lock. Errors are dropped: such a report has no one left to tell.
class FdSink {
  public:
    // Appends at the descriptor's position.
    explicit FdSink(int fd) noexcept : fd_(fd) {}
    // Writes from `offset` on.
    FdSink(int fd, off_t offset) noexcept : fd_(fd), offset_(offset) {}
    ~FdSink() { flush(); }
    FdSink(const FdSink&) = delete;
    FdSink& operator=(const FdSink&) = delete;

    void put(std::string_view bytes) noexcept;
    void put(char byte) noexcept { put(std::string_view(&byte, 1)); }
    void put_count(std::uint64_t value) noexcept;
    void flush() noexcept;

    // The offset that the next byte goes to, for a sink that writes at offsets.
    off_t offset() const noexcept { return offset_ + static_cast<off_t>(used_); }

  private:
    int fd_;
    off_t offset_ = -1;
    std::size_t used_ = 0;
    char buffer_[1024];
};

}  // namespace platform
