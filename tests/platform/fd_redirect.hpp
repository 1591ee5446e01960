#pragma once

#include <string>

namespace platform_tests {

// Points a file descriptor at a pipe for its lifetime, so a test can read what reached it.
class FdRedirect {
  public:
    explicit FdRedirect(int fd);
    ~FdRedirect();
    FdRedirect(const FdRedirect&) = delete;
    FdRedirect& operator=(const FdRedirect&) = delete;

    // Everything written to the descriptor so far, without waiting for more.
    std::string take();

  private:
    int fd_;
    int saved_;
    int read_end_;
};

}  // namespace platform_tests
