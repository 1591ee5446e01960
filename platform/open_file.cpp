/*
 * Opens files on descriptors above the standard three, moving a low one up.
 */
#include "platform/open_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int open_file(const char* path, int flags, mode_t mode) {
    const int fd = ::open(path, flags | O_CLOEXEC, mode);
    if (fd < 0 || fd > STDERR_FILENO) {
        return fd;
    }
    // Takes the lowest free descriptor from 3 on.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    // Saved because close may overwrite the errno of a failed fcntl.
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

int create_file(const char* path) {
    return open_file(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

}  // namespace platform
