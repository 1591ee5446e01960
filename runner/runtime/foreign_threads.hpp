#pragma once

namespace platform {

// A thread created while a test runs, on one of the test's threads, belongs to that test
// whoever creates it (std::thread, a library's pool): the runtime sets the hook of the
// platform's pthread_create (platform/thread_creation.hpp), so that the thread starts with the
// creator's capture buffer and test, named after the test, on an alternate signal stack of its
// own, and an exception that would leave it fails the test (runner/runtime/test_ownership.hpp)
// and ends the thread there. Threads created elsewhere start as they asked.
//
// A program keeps the definition and the hook by linking with
// --undefined=platform_foreign_threads_anchor, which the platform's usage requirements carry.
extern "C" void platform_foreign_threads_anchor();

}  // namespace platform
