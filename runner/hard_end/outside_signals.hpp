#pragma once

#include <chrono>
#include <iterator>
#include <thread>

#include "platform/signal_action.hpp"
#include "platform/signal_mask.hpp"
#include "platform/signal_numbers.hpp"

namespace platform {

// The signals that a watch handles.
inline constexpr int OUTSIDE_SIGNALS[] = {SIGNAL_INT, SIGNAL_TERM, SIGNAL_HUP, SIGNAL_QUIT};

// How long the coordinator has to finish its report once a signal from outside came.
inline constexpr std::chrono::seconds OUTSIDE_SIGNAL_GRACE{5};
// How long an end at once may write, once it has the report gate (platform/report_gate): past
// that the process ends by the signal's default action, whatever is left unwritten.
inline constexpr std::chrono::seconds END_AT_ONCE_LIMIT{3};

// Signals from outside the process while a run goes on. The first SIGINT, SIGTERM or SIGHUP is
// only recorded (outside_signal()) and wakes the coordinator (platform/coordinator_wake), which
// starts no new test, reports the tests still running as failed, finishes the report and calls
// finish(), which ends the process by the signal's default action. A watcher thread allows it
// OUTSIDE_SIGNAL_GRACE: past that, or at a second such signal, the watcher ends the run at once
// as a hard end (runner/hard_end/hard_end.hpp), on a thread of its own: "error: the run received
// {SIGNAME} while tests were running: {names}" on standard error, the report completed for the
// running tests with "the run received {SIGNAME}" as the cause and their output so far, then the
// default action of that signal. SIGQUIT finishes nothing: that end at once. A signal during an end
// at once, or an end at once past END_AT_ONCE_LIMIT, ends the process there. A signal ignored when
// the watch starts stays ignored. After let_outside_signals_pass() a watch does nothing.
class OutsideSignalWatch {
  public:
    OutsideSignalWatch();
    // Puts the previous handlers back; for a run that ends without finish().
    ~OutsideSignalWatch();
    OutsideSignalWatch(const OutsideSignalWatch&) = delete;
    OutsideSignalWatch& operator=(const OutsideSignalWatch&) = delete;

    // Once the report is complete: ends the process by the signal that came, if one did;
    // otherwise ends the watch, as the destructor does.
    void finish();

  private:
    void stop();
    void give_signals_back() noexcept;
    // In a child forked during the watch: the signals act there as they did before the watch.
    static void leave_forked_child() noexcept;

    SavedSignalAction previous_[std::size(OUTSIDE_SIGNALS)];
    // The mask of the thread that began the watch, when the watch changed it.
    SavedSignalMask previous_mask_;
    bool masked_ = false;
    // Until the watch has begun, and once it has ended.
    bool stopped_ = true;
    std::thread watcher_;
};

// From now on a watch installs nothing and these signals keep the actions they have: for a
// process whose parent reads the signal that ended it.
void let_outside_signals_pass() noexcept;

// The first of SIGINT, SIGTERM and SIGHUP that came during a watch; 0 when none did.
int outside_signal() noexcept;

}  // namespace platform
