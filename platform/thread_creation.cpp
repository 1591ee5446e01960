/*
 * Defines pthread_create for the program and forwards it to the real one. A call goes to the hook
 * if one is set, otherwise to create_os_thread, which finds the next definition through
 * next_create. A hook must create its thread with create_os_thread: calling pthread_create would
 * enter the hook again.
 */
#include "platform/thread_creation.hpp"

#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "platform/symbol_lookup.hpp"

// Weak: present only in a sanitized program (GCC's and Clang's runtimes both define it), and in
// a static one that links glibc's own thread creation.
extern "C" int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*),
                                            void*) __attribute__((weak));
extern "C" int __pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
    __attribute__((weak));

namespace platform {
namespace {

std::atomic<ThreadCreationHook> creation_hook{nullptr};

// The order matters: a sanitizer's interceptor has to see each thread that is created, so it comes
// before the C library's definition. An undefined weak function has a null address, hence the
// comparison, and hence a null result when the last choice is undefined too.
CreateThread find_next_create() noexcept {
    if (&__interceptor_pthread_create != nullptr) {
        return &__interceptor_pthread_create;
    }
    if (void* next = next_definition_of("pthread_create")) {
        return reinterpret_cast<CreateThread>(next);
    }
    return &__pthread_create;
}

// Threads that race here may each do the lookup, but they store the same pointer, so relaxed order
// is enough. Null doubles as "not looked up yet", so a failed lookup is repeated at the next call.
CreateThread next_create() noexcept {
    static std::atomic<CreateThread> next{nullptr};
    CreateThread create = next.load(std::memory_order_relaxed);
    if (create == nullptr) {
        create = find_next_create();
        next.store(create, std::memory_order_relaxed);
    }
    return create;
}

}  // namespace

void set_thread_creation_hook(ThreadCreationHook hook) noexcept {
    creation_hook.store(hook, std::memory_order_relaxed);
}

int create_os_thread(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                     void* argument) noexcept {
    const CreateThread create = next_create();
    // Like pthread_create, returns the error instead of setting errno.
    return create != nullptr ? create(thread, attributes, routine, argument) : ENOSYS;
}

bool os_thread_creation_available() noexcept {
    return next_create() != nullptr;
}

}  // namespace platform

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) noexcept {
    using namespace platform;
    const ThreadCreationHook hook = creation_hook.load(std::memory_order_relaxed);
    return hook != nullptr ? hook(thread, attributes, routine, argument)
                           : create_os_thread(thread, attributes, routine, argument);
}
