/*
 * A loop around pwrite that moves its own file offset along with the bytes still to write.
 */
#include "platform/write_at.hpp"

#include <unistd.h>

#include <cerrno>

namespace platform {

int write_all_at(int fd, std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written =
            ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // With 10 bytes for offset 100 and 4 written, 6 remain for offset 104.
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return 0;
}

}  // namespace platform
