#include "runner/run/run_report.hpp"

#include "runner/format/console/log_lines.hpp"

namespace runner {

IoResult RunReport::test_finished(FinishedTest finished) {
    if (log_file_ != nullptr) {
        if (auto written = log_file_->write(
                run_log_line(finished.descriptor, finished.outcome, finished.duration));
            !written) {
            return written;
        }
    }
    if (auto reported =
            formatter_.on_test_finished(finished.descriptor, finished.outcome, finished.duration,
                                        finished.captured_output, state_);
        !reported) {
        return reported;
    }
    state_.record(finished.descriptor, finished.outcome, std::move(finished.captured_output));
    return {};
}

}  // namespace runner
