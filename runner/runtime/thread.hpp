#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os_thread.hpp"
#include "platform/processor_count.hpp"
#include "runner/runtime/thread_memory.hpp"

namespace platform {

class Environment;

// The stack size of a test thread when RUNNER_MIN_STACK gives none: 2 MiB.
inline constexpr std::size_t DEFAULT_MIN_STACK_SIZE = 2097152;

struct SpawnError {
    // The system has no more threads to give for now (EAGAIN).
    bool would_block = false;
    int code = 0;

    // The failure that pthread_create or its attributes reported.
    static SpawnError from_code(int code) {
        return SpawnError{.would_block = code == EAGAIN, .code = code};
    }

    // "Resource temporarily unavailable (os error 11)"
    std::string describe() const;
};

class SpawnResult;

// A started thread, on memory of the process's thread memory pool. The thread carries the name
// for panic reports and inherits the capture buffer and the test of the thread that started it.
class Thread {
  public:
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    // A thread that was not joined is joined later, by a later spawn, once it has ended; its
    // memory then goes back to the pool.
    ~Thread();

    // Waits for the thread to end; true when its body ended by an exception (a panic). The
    // thread's memory goes back to the pool.
    bool join();
    // The same, waiting no later than the deadline: false when the thread was still running
    // then, and it stays joinable.
    bool join_until(std::chrono::steady_clock::time_point deadline);

  private:
    Thread(OsThread handle, const ThreadMemory& memory);
    void abandon() noexcept;

    OsThread handle_{};
    ThreadMemory memory_{};
    bool joinable_ = false;
    bool by_exception_ = false;
    friend SpawnResult start_thread(std::string, std::string_view, std::size_t,
                                    std::function<void()>, bool);
};

// A started thread, or the error that kept it from starting.
class SpawnResult {
  public:
    SpawnResult(Thread thread) : thread_(std::move(thread)) {}
    SpawnResult(SpawnError error) : error_(error) {}

    bool has_value() const { return thread_.has_value(); }
    explicit operator bool() const { return thread_.has_value(); }
    // The thread; only when one started.
    Thread& operator*() & { return *thread_; }
    Thread&& operator*() && { return *std::move(thread_); }
    Thread* operator->() { return &*thread_; }
    Thread& value() & { return *thread_; }
    Thread&& value() && { return *std::move(thread_); }
    // The error; only when no thread started.
    const SpawnError& error() const { return error_; }

  private:
    std::optional<Thread> thread_;
    SpawnError error_;
};

// Starts `body` on a new thread with the given name and stack size. An exception that leaves
// `body` ends the thread (it is not rethrown) and is reported by join(). When no memory can be
// had for the thread, the error is would_block.
SpawnResult spawn_thread(std::string name, std::size_t stack_size, std::function<void()> body);

// The same for a name that outlives the thread, such as a test's name in the test table: the
// name is not copied.
SpawnResult spawn_thread_static_name(std::string_view name, std::size_t stack_size,
                                     std::function<void()> body);

// The same for a thread that its creator waits for at once: it starts on the processor that the
// caller runs on, where what the caller just wrote is in the caches and which the caller leaves
// when it waits, and takes back the caller's processors before the body runs, so that neither it
// nor the threads it starts stay confined. Faster for one thread at a time; with many creators
// at once the move to the processor costs more than it saves.
SpawnResult spawn_thread_near_creator(std::string_view name, std::size_t stack_size,
                                      std::function<void()> body);

// RUNNER_MIN_STACK, read once per process; 2 MiB when absent or not a decimal integer.
std::size_t min_stack_size();
std::size_t min_stack_size_from(const Environment& env);

// A value of RUNNER_MIN_STACK: decimal digits, optionally after a plus sign, within the range
// of std::size_t.
std::optional<std::size_t> parse_min_stack_size(std::string_view value);

}  // namespace platform
