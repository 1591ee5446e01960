#include "platform/private_stdout.hpp"

#include <fcntl.h>

namespace platform {

PrivateStandardOutput::PrivateStandardOutput(bool take) {
    if (!take) {
        return;
    }
    // Above the standard descriptors, and not inherited by programs that tests run.
    const int copy = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (copy < 0) {
        return;
    }
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        ::close(copy);
        return;
    }
    fd_ = copy;
}

PrivateStandardOutput::~PrivateStandardOutput() {
    if (fd_ != STDOUT_FILENO) {
        ::dup2(fd_, STDOUT_FILENO);
        ::close(fd_);
    }
}

}  // namespace platform
