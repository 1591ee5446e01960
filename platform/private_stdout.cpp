#include "platform/private_stdout.hpp"

#include <fcntl.h>

#include <utility>

namespace platform {
namespace {

// Standard output itself, while descriptor 1 stays on standard error past a report.
int kept_stdout = -1;

// Above the standard descriptors, and not inherited by programs that tests run.
int duplicate_stdout() {
    return ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
}

}  // namespace

PrivateStandardOutput::PrivateStandardOutput(bool take) {
    if (kept_stdout >= 0) {
        // An earlier report left descriptor 1 on standard error, where it stays for a taking
        // report.
        fd_ = std::exchange(kept_stdout, -1);
        if (!take) {
            ::dup2(fd_, STDOUT_FILENO);
            ::close(fd_);
            fd_ = STDOUT_FILENO;
        }
        return;
    }
    if (!take) {
        return;
    }
    const int copy = duplicate_stdout();
    if (copy < 0) {
        return;
    }
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        ::close(copy);
        return;
    }
    fd_ = copy;
}

void PrivateStandardOutput::keep_on_standard_error() {
    if (fd_ == STDOUT_FILENO) {
        const int copy = duplicate_stdout();
        if (copy < 0) {
            return;
        }
        if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
            ::close(copy);
            return;
        }
        fd_ = copy;
    }
    kept_ = true;
}

PrivateStandardOutput::~PrivateStandardOutput() {
    if (fd_ == STDOUT_FILENO) {
        return;
    }
    if (kept_) {
        kept_stdout = fd_;
        return;
    }
    ::dup2(fd_, STDOUT_FILENO);
    ::close(fd_);
}

}  // namespace platform
