#pragma once

#include "runner/format/junit/junit_file_formatter.hpp"
#include "runner/hard_end/hard_end.hpp"

namespace runner::junit {

// Completes the JUnit file after a hard end: where the closing pieces stood, every test still
// running and not in the file yet (platform::RunningTests::is_reported) becomes a testcase with
// `<error message="{cause}"/>` and its captured output so far, then the closing pieces follow again
// and the totals count the new cases (errors and tests). Works on the file's descriptor with system
// calls only, for signal and exit handlers.
class JunitFileHardEnd final : public platform::HardEndReport {
  public:
    JunitFileHardEnd(int fd, const JunitFileProgress& progress) : fd_(fd), progress_(progress) {}

    void report_test(const platform::HardEndTest&) noexcept override {}
    void finish(const platform::RunningTests& running,
                platform::HardEndCause cause) noexcept override;

  private:
    int fd_;
    const JunitFileProgress& progress_;
};

}  // namespace runner::junit
