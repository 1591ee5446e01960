#pragma once

#include <unistd.h>

namespace platform {

// For a report that must stay parseable whatever the tests do: while an object of this type
// lives with `take` set, the report writes to a private duplicate of standard output, and
// descriptor 1 points at standard error, so that a raw write(1, ...) of a test, of a child
// process or of a thread of no test lands there instead of inside the report. Descriptor 1 is
// put back at the end, unless `keep_on_standard_error` was called. When standard output cannot
// be duplicated (it is closed, say), nothing changes and the report writes to descriptor 1.
// Made and ended on one thread.
class PrivateStandardOutput {
  public:
    explicit PrivateStandardOutput(bool take);
    ~PrivateStandardOutput();
    PrivateStandardOutput(const PrivateStandardOutput&) = delete;
    PrivateStandardOutput& operator=(const PrivateStandardOutput&) = delete;

    // Where the report goes.
    int fd() const { return fd_; }

    // Once the report has ended: descriptor 1 points at standard error for the rest of the
    // process (also when `take` was not set), so that what threads still running write comes
    // after no report. The next object of this type writes its report to standard output
    // itself again.
    void keep_on_standard_error();

  private:
    int fd_ = STDOUT_FILENO;
    bool kept_ = false;
};

}  // namespace platform
