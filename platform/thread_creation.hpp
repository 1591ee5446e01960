#pragma once

#include <pthread.h>

namespace platform {

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
using ThreadCreationHook = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*),
                                   void*) noexcept;

// The platform defines pthread_create for the whole program. Its definition calls the hook
// that is set, if any, with the arguments that it was given, or else creates the thread as
// asked through create_os_thread: it is how the runtime gives a thread that a test creates
// to the test (runner/runtime/foreign_threads.hpp).
void set_thread_creation_hook(ThreadCreationHook hook) noexcept;

// The pthread_create that the program's definition forwards to: a sanitizer's interceptor when
// the program has one, else the next definition (the C library's); a fully static program has
// none unless it links glibc's own with -Wl,--undefined=__pthread_create. ENOSYS when there is
// none.
int create_os_thread(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                     void* argument) noexcept;

// Whether create_os_thread has a definition to forward to: false only in a fully static program
// linked without glibc's own thread creation.
bool os_thread_creation_available() noexcept;

// What a program that cannot create threads is told: the cause and the link option that fixes it.
inline constexpr const char* MISSING_THREAD_CREATION_MESSAGE =
    "no thread can be created: the program is linked fully static (-static) without the C "
    "library's thread creation; link it with -Wl,--undefined=__pthread_create";

}  // namespace platform
