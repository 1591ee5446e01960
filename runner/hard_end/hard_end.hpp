#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runner/runtime/capture.hpp"
#include "runner/runtime/running_tests.hpp"

namespace platform {

// A hard end is an end of the process that the run's coordinator cannot report: a fatal
// signal, an exit while tests run, a test past its time limit. Each one, in this order:
//
//   1. close_report_gate() (runner/hard_end/report_gate.hpp): from then on it writes alone;
//   2. report_hard_end_test() for each test it names, or report_running_tests_at_hard_end();
//   3. its own "error: ..." lines on standard error;
//   4. finish_hard_end_report() with what ended the run;
//   5. the end of the process.
//
// Every step is async-signal-safe: no allocation, no lock that could be held.

// A running test as a hard end reads it, without locks, from the running tests' table.
struct HardEndTest {
    std::string_view name;
    // Null when the run does not capture.
    const CaptureBuffer* capture = nullptr;
    // What the test's claimer attached to its slot (the runner: its descriptor).
    const void* detail = nullptr;
    // Monotonic clock, nanoseconds.
    std::int64_t started_ns = 0;
    // The test runs, and the report has not told of its start yet.
    bool awaits_announcement = false;
};

// What ended the run, in pieces that are joined as they are ("test `x` received SIGSEGV").
using HardEndCause = std::span<const std::string_view>;

// How the run's report takes a hard end, in the run's format. Called only by the steps above,
// from signal and exit handlers, so every override is async-signal-safe.
class HardEndReport {
  public:
    // The captured output so far of a test that the hard end names.
    virtual void report_test(const HardEndTest& test) noexcept = 0;
    // What completes the report for the tests still in `running`, after the named tests.
    virtual void finish(const RunningTests& running, HardEndCause cause) noexcept = 0;

  protected:
    ~HardEndReport() = default;
};

// The report that hard ends write from now on; null for the default, which writes a named
// test's captured output to descriptor 1 and completes nothing. Takes the report gate for the
// change, so no hard end is still using the report that goes. Not from inside a gate's hold.
void set_hard_end_report(HardEndReport* report) noexcept;

// Sets a report for one scope, and the default again at its end.
class HardEndReportScope {
  public:
    explicit HardEndReportScope(HardEndReport& report) noexcept { set_hard_end_report(&report); }
    ~HardEndReportScope() { set_hard_end_report(nullptr); }
    HardEndReportScope(const HardEndReportScope&) = delete;
    HardEndReportScope& operator=(const HardEndReportScope&) = delete;
};

// The ticket's test as a hard end reads it, its name copied into `name`; false when the ticket
// is stale.
bool read_running_test(const RunningTestTicket& ticket,
                       std::span<char, RunningTests::NAME_CAPACITY> name,
                       HardEndTest& test) noexcept;

// The ticket's test through the current report; nothing for a stale ticket, nor for a test
// that the run has reported already.
void report_hard_end_test(const RunningTestTicket& ticket) noexcept;
// Every test of the published table that is still running, in launch order.
void report_running_tests_at_hard_end() noexcept;
// The report's completion for the published table's running tests.
void finish_hard_end_report(HardEndCause cause) noexcept;

// How often a hard end tries a capture buffer whose lock is held, 1 ms apart.
inline constexpr int CAPTURE_READ_ATTEMPTS = 100;

}  // namespace platform
