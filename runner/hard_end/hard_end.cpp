/*
 * Passes a hard end from the published table of running tests to the report that is set, or to a
 * default one. Tickets are turned into HardEndTest snapshots, stale and already reported tests are
 * dropped, and the rest reach report_test(); finish() gets the table and the cause. The current
 * report is one atomic pointer, so handlers read it without a lock.
 */
#include "runner/hard_end/hard_end.hpp"

#include <atomic>

#include "platform/process.hpp"
#include "platform/standard_streams.hpp"
#include "runner/hard_end/report_gate.hpp"

namespace platform {
namespace {

// A run without a report of its own shows the output as the console formats do.
class OutputToStandardOutput final : public HardEndReport {
  public:
    void report_test(const HardEndTest& test) noexcept override {
        if (test.capture != nullptr) {
            // Attempts are bounded because the interrupted thread may itself hold the buffer's
            // lock: 100 tries, 1 ms apart, cost about 0.1 s per test.
            test.capture->try_read(
                [](std::string_view bytes) { write_all_to_fd(STDOUT_FD, bytes); },
                CAPTURE_READ_ATTEMPTS);
        }
    }
    void finish(const RunningTests&, HardEndCause) noexcept override {}
};

// Initialized at compile time, so it is usable even before dynamic initialization has run.
constinit OutputToStandardOutput default_report;
std::atomic<HardEndReport*> current_report{nullptr};

HardEndReport& report() noexcept {
    HardEndReport* const set = current_report.load();
    return set != nullptr ? *set : default_report;
}

}  // namespace

void set_hard_end_report(HardEndReport* report) noexcept {
    const ReportGateHold hold;
    // Only the pointer is kept: the report must outlive its time as the current one.
    current_report.store(report);
}

// `test.name` points into `name`, so the caller's buffer must live as long as `test` is used. On
// false, `test` is left unchanged.
bool read_running_test(const RunningTestTicket& ticket,
                       std::span<char, RunningTests::NAME_CAPACITY> name,
                       HardEndTest& test) noexcept {
    if (!ticket.valid()) {
        return false;
    }
    const RunningTests& table = *ticket.table;
    const std::size_t length = table.copy_name(ticket, name);
    if (length == 0) {
        return false;
    }
    test = HardEndTest{
        .name = std::string_view(name.data(), length),
        .capture = table.capture_of(ticket),
        .detail = table.detail_of(ticket),
        .started_ns = table.started_ns_of(ticket),
        .awaits_announcement = table.awaits_announcement(ticket),
    };
    return true;
}

void report_hard_end_test(const RunningTestTicket& ticket) noexcept {
    char name[RunningTests::NAME_CAPACITY];
    HardEndTest test;
    // The order matters: the read rejects an invalid ticket before `ticket.table` is dereferenced.
    if (read_running_test(ticket, name, test) && !ticket.table->is_reported(ticket)) {
        report().report_test(test);
    }
}

void report_running_tests_at_hard_end() noexcept {
    if (const RunningTests* table = published_running_tests()) {
        table->visit([](const RunningTestTicket& ticket) { report_hard_end_test(ticket); });
    }
}

void finish_hard_end_report(HardEndCause cause) noexcept {
    // Without a published table the report is not completed at all, as finish() needs a table to
    // refer to.
    if (const RunningTests* table = published_running_tests()) {
        report().finish(*table, cause);
    }
}

}  // namespace platform
