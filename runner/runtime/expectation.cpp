/*
 * Records failed checks that let the test go on: a failure is counted first and written second.
 * The count goes to the running-test table when the thread has a valid ticket, or to a
 * thread-local counter when it has none but a CountedExpectations is alive. With neither, the
 * failure goes straight to fail_owning_test. failed_expectations reads back from the same table or
 * counter.
 */
#include "runner/runtime/expectation.hpp"

#include "platform/standard_streams.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/panic_context.hpp"
#include "runner/runtime/running_tests.hpp"
#include "runner/runtime/test_ownership.hpp"

namespace platform {
namespace {

constinit thread_local std::size_t failed_without_test = 0;
// A depth and not a flag, so that the end of an inner CountedExpectations leaves the outer one in
// force.
constinit thread_local int counting_scopes = 0;

void count_failure(std::string_view message) {
    const RunningTestTicket test = current_test();
    if (test.valid()) {
        test.table->count_failed_expectation(test);
        // Fails the test while it runs, the run once it has ended.
        fail_owning_test(message, "failed a check");
    } else if (counting_scopes > 0) {
        ++failed_without_test;
    } else {
        fail_owning_test(message, "failed a check");
    }
}

}  // namespace

std::string expectation_report(std::string_view thread_name, long thread_id,
                               std::string_view location, std::string_view message) {
    return thread_report_at(thread_name, thread_id, "failed a check", location, message);
}

void fail_expectation(std::string message, std::source_location location) {
    fail_expectation_at(std::move(message), format_location(location));
}

void fail_expectation_at(std::string message, std::string_view location) {
    // Extends the message in place before anything uses it, so the report and count_failure both
    // carry the frames' text.
    add_panic_context(message);
    std::string report =
        expectation_report(current_thread_name(), current_thread_id(), location, message);
    report += requested_backtrace();
    // Counted before it shows, so that whoever reads the report may rely on the count.
    count_failure(message);
    write_thread_stderr(report);
}

void fail_expectation_reported(std::string message, std::string_view report) {
    count_failure(message);
    (void)write_thread_output(STDOUT_FD, report);
}

std::size_t failed_expectations() {
    const RunningTestTicket test = current_test();
    return test.valid() ? test.table->failed_expectations(test) : failed_without_test;
}

CountedExpectations::CountedExpectations() noexcept {
    ++counting_scopes;
}

CountedExpectations::~CountedExpectations() {
    --counting_scopes;
}

}  // namespace platform
