#include "runner/run/log_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace runner {

std::expected<LogFile, IoError> LogFile::create(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return std::unexpected(IoError::from_errno(errno));
    }
    return LogFile(fd);
}

LogFile::~LogFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace runner
