#pragma once

#include <pthread.h>

namespace platform {

// The platform defines pthread_create for the whole program, so that a thread created while a
// test runs, on one of the test's threads, belongs to that test whoever creates it (std::thread,
// a library's pool): it starts with the creator's capture buffer and test, named after the test,
// on an alternate signal stack of its own, and an exception that would leave it fails the test
// (runner/runtime/test_ownership.hpp) and ends the thread there. Threads created elsewhere start as
// they asked. The definition forwards to a sanitizer's interceptor when the program has one,
// else to the next definition (the C library's); a fully static program has none unless it
// links glibc's own with -Wl,--undefined=__pthread_create.
//
// A program keeps the definition by linking with --undefined=platform_foreign_threads_anchor,
// which the platform's usage requirements carry.
extern "C" void platform_foreign_threads_anchor();

// The pthread_create that the definition forwards to, for threads that the platform starts
// and sets up itself. ENOSYS when the program has none.
int create_os_thread(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                     void* argument) noexcept;

}  // namespace platform
