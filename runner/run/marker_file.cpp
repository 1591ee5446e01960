/*
 * Stamps or removes a file by path and turns a failed system call into an error from errno.
 */
#include "runner/run/marker_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/open_file.hpp"
#include "platform/unique_fd.hpp"

namespace runner {

IoResult touch_file(const std::string& path) {
    const platform::UniqueFd file(platform::open_file(path.c_str(), O_WRONLY | O_CREAT, 0666));
    // Null times mean now; opening an existing file without O_TRUNC would not renew its stamp.
    if (!file.valid() || ::futimens(file.get(), nullptr) != 0) {
        return std::unexpected(IoError::from_errno(errno));
    }
    return {};
}

IoResult remove_file(const std::string& path) {
    // A file that is already gone is an error too.
    if (::unlink(path.c_str()) != 0) {
        return std::unexpected(IoError::from_errno(errno));
    }
    return {};
}

}  // namespace runner
