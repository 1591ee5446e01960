#pragma once

namespace platform {

// Makes a call of exit or quick_exit, from any thread, while tests are running end the process
// with status 101 after the captured output so far of every running test, in the run's format,
// and "error: the process exited with status {n} while tests were running: {names}" on
// standard error (quick_exit does not tell its status: "error: the process exited
// while tests were running: {names}"). An exit from a thread that no running test owns (one
// that its test left behind, or that no test started) is not blamed on the tests it cuts short:
// "error: a thread that no running test owns ended the process with status {n}; tests still
// running: {names}", without " with status {n}" for quick_exit. Only the process that installed
// it reports: a child that a test forked exits with the status it asked for, once the exit
// handlers registered since the start-up have run, and runs no other (nor the static objects'
// destructors, nor a leak check). _exit cannot be seen. Called once by the platform's start-up.
void install_exit_guard();

// Lets every later exit of this process pass unreported, with the status it asks for: for a
// process that runs one test's statement for a parent that reads its status. Called before any
// test starts.
void release_exit_guard();

// Keeps the report of an exit while tests are running, but ends the process with the status
// that exit asked for instead of 101: for a worker process, whose coordinator names the status
// it ended with. quick_exit, which does not tell its status, still ends with 101.
void pass_exit_status_through();

}  // namespace platform
