#pragma once

#include <cstdio>

namespace platform {

// Flushes a C stdio stream only if its lock is free at once (ftrylockfile): a thread of a test
// may hold that lock for good (blocked in getchar on stdin, or in its own flockfile), and the
// runner never waits for it. True when the stream was flushed.
bool flush_if_unlocked(std::FILE* stream) noexcept;

// Flushes C stdio's stream for the runner's next write of its own: while threads of tests
// live, and in a process forked from the run's, only when its lock is free; otherwise as
// fflush does.
void flush_before_own_write(std::FILE* stream) noexcept;

// Flushes C stdio before the process ends. With no thread of a test alive, every stream
// (fflush(nullptr)); while threads of tests live, and in a forked child, only `stdout` and
// `stderr`, each if its lock is free: fflush(nullptr) would wait on the lock of every stream, those
// that tests hold too, so the streams that the program opened itself keep what their buffers hold.
void flush_stdio_at_end() noexcept;

}  // namespace platform
