/*
 * Reads a whole regular file into a string, bounded by the size found when it was opened.
 */
#include "platform/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/open_file.hpp"
#include "platform/unique_fd.hpp"

namespace platform {

std::optional<std::string> read_regular_file(const char* path, std::size_t max_size) {
    const UniqueFd file(open_file(path, O_RDONLY | O_NONBLOCK));
    if (file.get() < 0) {
        return std::nullopt;
    }
    struct stat status {};
    // Asked of the open descriptor, not the path, so the file checked is the file read, even if
    // the path is replaced meanwhile.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > static_cast<off_t>(max_size)) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // End of file or a failed read: the resize below drops the unfilled tail.
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace platform
