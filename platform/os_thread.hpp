#pragma once

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <cstddef>
#include <string_view>

namespace platform {

// The system's handle of a thread.
using OsThread = pthread_t;
using OsThreadRoutine = void* (*)(void*);

// Processors that a thread may run on.
struct ProcessorSet {
    cpu_set_t processors{};
};

// The attributes that a thread starts with.
class OsThreadAttributes {
  public:
    OsThreadAttributes() noexcept;
    ~OsThreadAttributes();
    OsThreadAttributes(const OsThreadAttributes&) = delete;
    OsThreadAttributes& operator=(const OsThreadAttributes&) = delete;

    // 0, or the error that kept the attributes from being set up.
    int error() const noexcept { return error_; }
    // The thread runs on [stack, stack + size), which the caller provides and keeps until the
    // thread has been joined. 0 or the error.
    int set_stack(void* stack, std::size_t size) noexcept;
    // The thread starts confined to the processor that the caller runs on now; `callers`
    // receives the caller's own processors. False when the system did not tell them, or
    // refused the confinement.
    bool start_on_current_processor(ProcessorSet& callers) noexcept;

    const pthread_attr_t* native() const noexcept { return &attributes_; }

  private:
    pthread_attr_t attributes_;
    int error_;
};

// Starts `routine(argument)` on a new thread, past the program's own pthread_create
// (platform/thread_creation.hpp). 0 or the error.
int start_os_thread(OsThread& thread, const OsThreadAttributes& attributes, OsThreadRoutine routine,
                    void* argument) noexcept;

// Waits for the thread to end.
void join_os_thread(OsThread thread) noexcept;
// Joins the thread if it has ended; false while it runs.
bool try_join_os_thread(OsThread thread) noexcept;
// Joins the thread if it ends before the deadline; false when it was still running then.
bool join_os_thread_until(OsThread thread, std::chrono::steady_clock::time_point deadline) noexcept;
// Lets the thread go: its resources return to the system when it ends.
void detach_os_thread(OsThread thread) noexcept;

// Names the calling thread for the system (ps, debuggers), which keeps its first 15 bytes.
void set_current_os_thread_name(std::string_view name) noexcept;
// Lets the calling thread run on the processors given.
void set_current_os_thread_processors(const ProcessorSet& processors) noexcept;
// The system's id of the calling thread (gettid); async-signal-safe.
long current_os_thread_id() noexcept;

// The smallest stack that a thread started on the caller's memory can run on: the system's
// minimum above the static thread-local storage of the program's modules.
std::size_t min_os_thread_stack_size();

}  // namespace platform
