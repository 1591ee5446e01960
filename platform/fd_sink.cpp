/*
 * Gathers bytes in a fixed buffer and passes them on when it is full or flushed. A negative
 * offset_ selects writing at the descriptor's own position.
 */
#include "platform/fd_sink.hpp"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/process.hpp"

namespace platform {

void FdSink::put(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        // flush empties the buffer even when writing fails, so this loop always gains room and
        // ends.
        if (used_ == sizeof buffer_) {
            flush();
        }
        // Putting 1500 bytes into an empty sink copies 1024, flushes, and leaves 476 buffered.
        const std::size_t taken = std::min(bytes.size(), sizeof buffer_ - used_);
        std::memcpy(buffer_ + used_, bytes.data(), taken);
        used_ += taken;
        bytes.remove_prefix(taken);
    }
}

void FdSink::put_count(std::uint64_t value) noexcept {
    // The largest value, 18446744073709551615, fills all 20 characters; to_chars adds no
    // terminator.
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void FdSink::flush() noexcept {
    if (offset_ < 0) {
        write_all_to_fd(fd_, std::string_view(buffer_, used_));
        used_ = 0;
        return;
    }
    std::size_t done = 0;
    while (done < used_) {
        // pwrite may take fewer bytes than asked, so the next round resumes after those already
        // written.
        const ssize_t written = ::pwrite(fd_, buffer_ + done, used_ - done, offset_);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        done += static_cast<std::size_t>(written);
        offset_ += written;
    }
    // Bytes that could not be written are dropped; the offset still moves past them.
    offset_ += static_cast<off_t>(used_ - done);
    used_ = 0;
}

}  // namespace platform
