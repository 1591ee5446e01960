#include "runner/format/log/log_formatter.hpp"

#include "runner/format/log/log_lines.hpp"

namespace runner {

IoResult LogFormatter::on_test_listed(const TestDescriptor& descriptor, std::string_view kind) {
    return out_.write(listing_log_line(descriptor, kind));
}

IoResult LogFormatter::on_test_finished(const FinishedTest& test, const ReportState& /*state*/) {
    return out_.write(run_log_line(test));
}

}  // namespace runner
