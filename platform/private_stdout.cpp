#include "platform/private_stdout.hpp"

#include <fcntl.h>

#include <utility>

namespace platform {
namespace {

// Standard output itself, while descriptor 1 stays on standard error past a report.
int kept_stdout = -1;

// Points descriptor 1 at standard error and returns a duplicate of standard output, above the
// standard descriptors and not inherited by programs that tests run; -1, with descriptor 1 left
// as it was, when either step fails.
int move_stdout_aside() {
    const int copy = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (copy < 0) {
        return -1;
    }
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        ::close(copy);
        return -1;
    }
    return copy;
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
    if (const int copy = move_stdout_aside(); copy >= 0) {
        fd_ = copy;
    }
}

void PrivateStandardOutput::keep_on_standard_error() {
    if (fd_ == STDOUT_FILENO) {
        const int copy = move_stdout_aside();
        if (copy < 0) {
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
