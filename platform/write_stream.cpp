/*
 * Adapts a pair of callbacks and their cookie to a write-only stdio stream through fopencookie.
 */
#include "platform/write_stream.hpp"

#include <stdio.h>
#include <sys/types.h>

#include <type_traits>

namespace platform {

static_assert(std::is_same_v<std::ptrdiff_t, ssize_t>,
              "a StreamWrite is the write function of fopencookie");

std::FILE* open_write_stream(void* cookie, StreamWrite write, StreamClose close) noexcept {
    // Without a seek function, the stream cannot be repositioned.
    const cookie_io_functions_t functions{
        .read = nullptr, .write = write, .seek = nullptr, .close = close};
    return ::fopencookie(cookie, "w", functions);
}

}  // namespace platform
