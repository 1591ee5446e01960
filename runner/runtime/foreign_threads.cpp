#include "runner/runtime/foreign_threads.hpp"

#include <cxxabi.h>
#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <new>

#include "platform/process.hpp"
#include "platform/signal_stack.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/running_tests.hpp"
#include "runner/runtime/test_ownership.hpp"

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// Weak: present only in a sanitized program (GCC's and Clang's runtimes both define it), and in
// a static one that links glibc's own thread creation.
extern "C" int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*),
                                            void*) __attribute__((weak));
extern "C" int __pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
    __attribute__((weak));

namespace platform {
namespace {

CreateThread find_next_create() noexcept {
    if (&__interceptor_pthread_create != nullptr) {
        return &__interceptor_pthread_create;
    }
    if (void* next = ::dlsym(RTLD_NEXT, "pthread_create")) {
        return reinterpret_cast<CreateThread>(next);
    }
    return &__pthread_create;
}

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
    } catch (abi::__forced_unwind&) {
        // Cancellation and pthread_exit must keep unwinding, or glibc aborts the process.
        throw;
    } catch (...) {
        fail_owning_test_by_current_exception();
    }
    return nullptr;
}

}  // namespace

int create_os_thread(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                     void* argument) noexcept {
    static std::atomic<CreateThread> next{nullptr};
    CreateThread create = next.load(std::memory_order_relaxed);
    if (create == nullptr) {
        create = find_next_create();
        next.store(create, std::memory_order_relaxed);
    }
    return create != nullptr ? create(thread, attributes, routine, argument) : ENOSYS;
}

}  // namespace platform

extern "C" void platform_foreign_threads_anchor() {}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) noexcept {
    using namespace platform;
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
