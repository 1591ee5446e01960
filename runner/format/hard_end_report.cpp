/*
 * Routes a hard end's report by output format: a named test goes out as a JSON event or as raw
 * captured output, and the end of the run is passed on to the file's report.
 */
#include "runner/format/hard_end_report.hpp"

#include "platform/fd_sink.hpp"
#include "platform/process.hpp"
#include "platform/standard_streams.hpp"
#include "runner/format/json/json_hard_end.hpp"

namespace runner {

void RunHardEndReport::report_test(const platform::HardEndTest& test) noexcept {
    if (format_ == OutputFormat::json) {
        platform::FdSink out(report_fd_);
        json::write_hard_end_event(out, test);
        return;
    }
    // The json branch stands before this check, so there a test without a capture still gets its
    // event.
    if (test.capture == nullptr) {
        return;
    }
    const int fd = format_ == OutputFormat::junit ? platform::STDERR_FD : report_fd_;
    test.capture->try_read([fd](std::string_view bytes) { platform::write_all_to_fd(fd, bytes); },
                           platform::CAPTURE_READ_ATTEMPTS);
}

void RunHardEndReport::finish(const platform::RunningTests& running,
                              platform::HardEndCause cause) noexcept {
    if (file_ != nullptr) {
        file_->finish(running, cause);
    }
}

}  // namespace runner
