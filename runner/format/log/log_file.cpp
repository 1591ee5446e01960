/*
 * Creates the file and writes to it at given offsets, turning the platform's error numbers into
 * IoError values.
 */
#include "runner/format/log/log_file.hpp"

#include <cerrno>

#include "platform/open_file.hpp"
#include "platform/write_at.hpp"

namespace runner {

std::expected<LogFile, IoError> LogFile::create(const std::string& path) {
    platform::UniqueFd file(platform::create_file(path.c_str()));
    if (!file.valid()) {
        // errno must be read before any other call can overwrite it.
        return std::unexpected(IoError::from_errno(errno));
    }
    return LogFile(std::move(file));
}

IoResult LogFile::write_at(std::uint64_t offset, std::string_view bytes) {
    // Here the error number is the return value, zero meaning success.
    if (const int error = platform::write_all_at(file_.get(), offset, bytes); error != 0) {
        return std::unexpected(IoError::from_errno(error));
    }
    return {};
}

}  // namespace runner
