/*
 * Each event becomes one line, written and then flushed before the handler returns; a failed write
 * is passed back at once and skips the flush.
 */
#include "runner/format/log/log_formatter.hpp"

#include "platform/propagate.hpp"
#include "runner/format/log/log_lines.hpp"

namespace runner {

IoResult LogFormatter::on_test_listed(const TestRef& test, std::string_view kind) {
    RUNNER_RETURN_IF_ERROR(out_.write(listing_log_line(*test.entry, kind)));
    return out_.flush();
}

IoResult LogFormatter::on_test_finished(const FinishedTest& test, const ReportState& /*state*/) {
    RUNNER_RETURN_IF_ERROR(out_.write(run_log_line(test)));
    return out_.flush();
}

}  // namespace runner
