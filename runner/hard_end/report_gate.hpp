#pragma once

#include <chrono>

namespace platform {

// The one way into the run's report, shared by the coordinator and the hard ends of a run (a
// fatal signal, an exit, a time-out, an outside signal): the coordinator holds the gate while it
// writes an event, and a hard end closes it for good, then writes alone, so that no event is
// ever cut into. Both sides use atomics, nanosleep and pause only: no lock that a signal handler
// could deadlock on.

// Held by the coordinator for the time of one event. Once a hard end has closed the gate,
// entering never returns: the hard end is ending the process.
void enter_report_gate() noexcept;
void leave_report_gate() noexcept;

// Closes the gate for the calling hard end, so one hard end reports at a time. The first caller
// waits until the event being written is done (at most REPORT_GATE_MAX_WAIT, then it goes on
// regardless)
// and gets true: it writes its whole report alone. A caller on another thread never returns (it
// sleeps until the first one has ended the process) and so never writes. The thread that has
// closed the gate already gets false: a fault inside its own report, which should end the
// process at once.
bool close_report_gate() noexcept;

// The longest that close_report_gate() waits for the event being written.
inline constexpr std::chrono::seconds REPORT_GATE_MAX_WAIT{5};

// The coordinator's hold of the gate for one scope.
class ReportGateHold {
  public:
    ReportGateHold() noexcept { enter_report_gate(); }
    ~ReportGateHold() { leave_report_gate(); }
    ReportGateHold(const ReportGateHold&) = delete;
    ReportGateHold& operator=(const ReportGateHold&) = delete;
};

}  // namespace platform
