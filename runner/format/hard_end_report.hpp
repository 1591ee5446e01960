#pragma once

#include "runner/hard_end/hard_end.hpp"
#include "runner/options/run_options.hpp"

namespace runner {

// How a run's report takes a hard end (runner/hard_end/hard_end.hpp), by the run's format: pretty
// and terse show a named test's captured output as it is on standard output, as their failure
// sections would; junit keeps standard output to the XML declaration that the document began
// with and shows the output on standard error; json writes the test's failed event with its
// output. `report_fd` is where the report goes. `file` (may be null) completes the JUnit file.
class RunHardEndReport final : public platform::HardEndReport {
  public:
    RunHardEndReport(OutputFormat format, int report_fd, platform::HardEndReport* file = nullptr)
        : format_(format), report_fd_(report_fd), file_(file) {}

    void report_test(const platform::HardEndTest& test) noexcept override;
    void finish(const platform::RunningTests& running,
                platform::HardEndCause cause) noexcept override;

  private:
    OutputFormat format_;
    int report_fd_;
    platform::HardEndReport* file_;
};

}  // namespace runner
