/*
 * Wraps ftruncate so that a failure comes back as the errno value itself.
 */
#include "platform/file_length.hpp"

#include <unistd.h>

#include <cerrno>

namespace platform {

int set_file_length(int fd, std::uint64_t length) noexcept {
    return ::ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

}  // namespace platform
