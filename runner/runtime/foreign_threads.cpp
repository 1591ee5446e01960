#include "runner/runtime/foreign_threads.hpp"

#include <memory>
#include <new>

#include "platform/forced_unwind.hpp"
#include "platform/process.hpp"
#include "platform/signal_stack.hpp"
#include "platform/thread_creation.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/running_tests.hpp"
#include "runner/runtime/test_ownership.hpp"

namespace platform {
namespace {

// What a test's new thread takes over from its creator.
struct ForeignStart {
    void* (*routine)(void*);
    void* argument;
    std::shared_ptr<CaptureBuffer> capture;
    RunningTestTicket test;
};

// Lets go of the thread's capture buffer and stops counting the thread as live however the
// thread ends (pthread_exit included).
struct ThreadEnd {
    ~ThreadEnd() {
        set_thread_capture(nullptr);
        LiveThreadCount::remove();
    }
};

void* run_foreign_thread(void* argument) {
    const ThreadEnd end;
    std::unique_ptr<ForeignStart> start(static_cast<ForeignStart*>(argument));
    const AlternateSignalStack signal_stack;
    if (!start->test.name.empty()) {
        set_current_thread_name(start->test.name);
    }
    set_thread_capture(std::move(start->capture));
    set_current_test(start->test);
    void* (*const routine)(void*) = start->routine;
    void* const routine_argument = start->argument;
    start.reset();
    try {
        return routine(routine_argument);
    } catch (...) {
        // Cancellation and pthread_exit keep unwinding.
        rethrow_if_forced_unwind();
        fail_owning_test_by_current_exception();
    }
    return nullptr;
}

int create_thread_of_current_test(pthread_t* thread, const pthread_attr_t* attributes,
                                  void* (*routine)(void*), void* argument) noexcept {
    const RunningTestTicket test = current_test();
    if (!test.valid() || NewThreadsOfNoTest::active()) {
        return create_os_thread(thread, attributes, routine, argument);
    }
    auto* start = new (std::nothrow) ForeignStart{routine, argument, thread_capture(), test};
    if (start == nullptr) {
        // Without memory to hand the test over, the thread starts as it asked, of no test.
        return create_os_thread(thread, attributes, routine, argument);
    }
    LiveThreadCount::add();
    const int error = create_os_thread(thread, attributes, &run_foreign_thread, start);
    if (error != 0) {
        LiveThreadCount::remove();
        delete start;
    }
    return error;
}

// Set before main; no test runs before then.
[[maybe_unused]] const bool hook_set =
    (set_thread_creation_hook(&create_thread_of_current_test), true);

}  // namespace
}  // namespace platform

extern "C" void platform_foreign_threads_anchor() {}
