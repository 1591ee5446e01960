#pragma once

namespace platform {

// Reports SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT before the process ends by them: the
// captured output so far of the test whose thread received the signal to standard output, then
// "error: test `{name}` received {SIGNAME}" and the tests still running to standard error, then
// the signal's default action, so that the status stays what shells expect. {name} is the
// owning test's for all of its threads while it runs; a thread that no running test owns is
// reported as "error: thread `{thread name}` received {SIGNAME}: no test owns this thread". The
// handler makes async-signal-safe calls only and runs on the thread's alternate signal stack when
// it has one. A process forked from the run's writes only "error: process {pid}, forked by test
// `{name}`, received {SIGNAME}" (or "forked by thread `{thread name}`") to its standard error.
// Called once by the platform's start-up.
void install_fatal_signal_handlers();

// Lets the next SIGABRT take its default action unreported: for an abort that has written its
// own report already.
void let_abort_pass() noexcept;

// Gives every reported signal its default action again, for the rest of the process: for a
// process whose parent reads the signal that ended it, with nothing written on the way.
void let_fatal_signals_pass() noexcept;

// Ends the process by the signal's default action, whatever handler is installed for it.
// Async-signal-safe.
[[noreturn]] void take_default_action(int signal) noexcept;

}  // namespace platform
