/*
 * Opens files while a standard descriptor is closed, when a plain open would hand out that lowest
 * free number. The descriptor returned must lie above the standard three and be close-on-exec, and
 * a failed open must still give -1 with its errno.
 */
#include "platform/open_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Closes the descriptor for the test's lifetime and puts it back after.
class ClosedDescriptor {
  public:
    // The duplicate is taken before the body closes the descriptor, as it is what the destructor
    // restores from.
    explicit ClosedDescriptor(int fd) : fd_(fd), saved_(::dup(fd)) { ::close(fd); }
    ~ClosedDescriptor() {
        ::dup2(saved_, fd_);
        ::close(saved_);
    }
    ClosedDescriptor(const ClosedDescriptor&) = delete;
    ClosedDescriptor& operator=(const ClosedDescriptor&) = delete;

  private:
    int fd_;
    int saved_;
};

TEST(OpenFile, NeverHandsOutAStandardDescriptor) {
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        int fd = -1;
        int flags = 0;
        {
            const ClosedDescriptor closed(standard);
            fd = platform::open_file("/dev/null", O_WRONLY);
            flags = ::fcntl(fd, F_GETFD);
            // The closed slot stays free for the standard stream it belongs to.
            EXPECT_EQ(::fcntl(standard, F_GETFD), -1);
        }
        EXPECT_GT(fd, STDERR_FILENO) << standard;
        EXPECT_EQ(flags & FD_CLOEXEC, FD_CLOEXEC) << standard;
        ::close(fd);
    }
}

TEST(OpenFile, FailureKeepsTheErrno) {
    int fd = 0;
    int error = 0;
    {
        const ClosedDescriptor closed(STDOUT_FILENO);
        errno = 0;
        fd = platform::open_file("/nonexistent/directory/file", O_RDONLY);
        // Copied inside the scope, because the dup2 and close that restore standard output could
        // overwrite errno.
        error = errno;
    }
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
