/*
 * Puts the write end of a pipe in place of a file descriptor, reads back what arrived there, and
 * restores the saved duplicate at the end.
 */
#include "fd_redirect.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace platform_tests {

FdRedirect::FdRedirect(int fd) : fd_(fd), saved_(::dup(fd)) {
    int ends[2];
    if (saved_ < 0 || ::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot redirect a file descriptor");
    }
    std::fflush(nullptr);  // what stdio holds belongs to the old target
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    ::dup2(ends[1], fd_);
    ::close(ends[1]);
    read_end_ = ends[0];
}

FdRedirect::~FdRedirect() {
    std::fflush(nullptr);
    ::dup2(saved_, fd_);
    ::close(saved_);
    ::close(read_end_);
}

std::string FdRedirect::take() {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(read_end_, chunk, sizeof chunk);
        // The read end does not block, so an empty pipe gives -1 and ends the loop instead of
        // waiting for a writer.
        if (count <= 0) {
            return bytes;
        }
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
}

}  // namespace platform_tests
