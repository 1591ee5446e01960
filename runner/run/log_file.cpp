/*
 * Turns a path into an owned descriptor, or into an error taken from errno.
 */
#include "runner/run/log_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/open_file.hpp"

namespace runner {

std::expected<LogFile, IoError> LogFile::create(const std::string& path) {
    const int fd = platform::open_file(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        return std::unexpected(IoError::from_errno(errno));
    }
    return LogFile(fd);
}

LogFile::~LogFile() {
    // The move constructor leaves -1 behind, so a moved-from object closes nothing.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace runner
