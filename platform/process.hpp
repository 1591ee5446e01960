#pragma once

#include <string_view>

namespace platform {

// Writes every byte, retrying short writes and EINTR. Returns 0 or the errno of the failure.
int write_all_to_fd(int fd, std::string_view bytes);

// Writes to descriptor 1 or 2 as write_all_to_fd does, after flushing C stdio's `stdout` or
// `stderr`: what a program printed into a stream buffered in full (standard output in a pipe)
// comes out before these bytes, in the order written. While threads of tests live the stream
// is flushed only if its lock is free (platform/stdio_locks). Other descriptors are written at
// once.
int write_after_stdio(int fd, std::string_view bytes);

// Ends the process with the status, past the exit guard: flushes the standard streams (C stdio
// as flush_stdio_at_end does), then
// exit, so that atexit handlers, static destructors, coverage data and leak checks run. While
// threads of tests are still running (abandoned, or left behind by their tests) nothing may be
// destroyed under them: then quick_exit, after the coverage data of a coverage build is
// written (such a build links with -Wl,-u,__gcov_dump to keep the writer), and the profile of
// a build instrumented by Clang (-fprofile-instr-generate). In a process forked from the run's
// it ends at once, as exit_process_at_once.
[[noreturn]] void exit_process(int status);

// Ends the process at once with the status (_exit): for ends inside exit itself.
[[noreturn]] void exit_process_at_once(int status);

// True once exit_process has begun: the exit guard lets that end pass.
bool process_is_ending() noexcept;

// The threads of tests still running: the platform's threads and those that tests created.
// Counted from their creation to the end of their start routine.
class LiveThreadCount {
  public:
    static void add() noexcept;
    static void remove() noexcept;
    static bool any() noexcept;
};

}  // namespace platform
