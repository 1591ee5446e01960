#include "runner/format/log/log_file.hpp"

#include <fcntl.h>

#include <cerrno>

#include "platform/open_file.hpp"

namespace runner {

std::expected<LogFile, IoError> LogFile::create(const std::string& path) {
    platform::UniqueFd file(platform::open_file(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (!file.valid()) {
        return std::unexpected(IoError::from_errno(errno));
    }
    return LogFile(std::move(file));
}

}  // namespace runner
