#pragma once

#include <unistd.h>

namespace platform {

// For a report that must stay parseable whatever the tests do: while an object of this type
// lives with `take` set, the report writes to a private duplicate of standard output, and
// descriptor 1 points at standard error, so that a raw write(1, ...) of a test, of a child
// process or of a thread of no test lands there instead of inside the report. Descriptor 1 is
// put back at the end. When standard output cannot be duplicated (it is closed, say), nothing
// changes and the report writes to descriptor 1. Made and ended on one thread.
class PrivateStandardOutput {
  public:
    explicit PrivateStandardOutput(bool take);
    ~PrivateStandardOutput();
    PrivateStandardOutput(const PrivateStandardOutput&) = delete;
    PrivateStandardOutput& operator=(const PrivateStandardOutput&) = delete;

    // Where the report goes.
    int fd() const { return fd_; }

  private:
    int fd_ = STDOUT_FILENO;
};

}  // namespace platform
