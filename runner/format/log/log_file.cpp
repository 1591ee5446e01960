/*
 * Opens a file emptied for writing and writes bytes at given offsets, going on until all are out
 * or an error comes.
 */
#include "runner/format/log/log_file.hpp"

#include <fcntl.h>
#include <unistd.h>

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

IoResult LogFile::write_at(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        // pwrite may take fewer bytes than asked: if it takes 4 of 10 at offset 100, the next call
        // writes 6 at 104. It leaves the descriptor's own file position unchanged.
        const ssize_t written =
            ::pwrite(file_.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(IoError::from_errno(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return {};
}

}  // namespace runner
