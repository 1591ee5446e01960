/*
 * Builds error values from errno codes or from a bare kind, and renders them as text. An os_code
 * of 0 marks an error without a system code, and describe() goes by that alone to choose the short
 * form.
 */
#include "runner/report/io_error.hpp"

#include <cerrno>
#include <cstring>

namespace runner {
namespace {

const char* errno_kind(int code) {
    switch (code) {
        case ENOENT:
            return "NotFound";
        case EACCES:
        case EPERM:
            return "PermissionDenied";
        case EPIPE:
            return "BrokenPipe";
        case ENOSPC:
            return "StorageFull";
        case EBADF:
            return "InvalidHandle";
        case EISDIR:
            return "IsADirectory";
        case ENOTDIR:
            return "NotADirectory";
        case EEXIST:
            return "AlreadyExists";
        case EINTR:
            return "Interrupted";
        case EINVAL:
            return "InvalidInput";
        // On Linux EWOULDBLOCK has the same value, so a case of its own would not compile there.
        case EAGAIN:
            return "WouldBlock";
        case EROFS:
            return "ReadOnlyFilesystem";
        default:
            return "Uncategorized";
    }
}

}  // namespace

IoError IoError::from_errno(int code) {
    return IoError{errno_kind(code), code};
}

IoError IoError::other(std::string kind) {
    return IoError{std::move(kind), 0};
}

std::string IoError::describe() const {
    if (os_code == 0) {
        return kind;
    }
    // On Linux, ENOSPC is 28 and gives "StorageFull (os error 28: No space left on device)".
    return kind + " (os error " + std::to_string(os_code) + ": " + std::strerror(os_code) + ")";
}

}  // namespace runner
