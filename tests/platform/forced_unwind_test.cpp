/*
 * Checks that rethrow_if_forced_unwind(), called within a catch (...), lets a thread's own ending
 * pass on and returns for ordinary exceptions. Each case runs on a fresh thread, because two of
 * them end it.
 */
#include "platform/forced_unwind.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <thread>

namespace {

struct EndCase {
    const char* label;
    void (*end)();
    bool rethrown;
};

// A forced unwind that a catch (...) does not rethrow aborts the process.
TEST(ForcedUnwind, OnlyTheUnwindingOfAThreadsEndIsRethrown) {
    const EndCase cases[] = {
        {"pthread_exit", [] { ::pthread_exit(nullptr); }, true},
        {"cancellation",
         [] {
             ::pthread_cancel(::pthread_self());
             ::pthread_testcancel();
         },
         true},
        {"a std exception", [] { throw std::runtime_error("bad"); }, false},
        {"a non-std value", [] { throw 42; }, false},
    };
    for (const EndCase& end : cases) {
        bool returned = false;
        // Starts true and is cleared after the handler, so it stays true if the unwinding leaves
        // the lambda. For pthread_exit the pair ends as returned false and unwound_past true; for
        // the thrown 42 it is the reverse.
        bool unwound_past = true;
        std::thread thread([&] {
            try {
                end.end();
            } catch (...) {
                platform::rethrow_if_forced_unwind();
                returned = true;
            }
            unwound_past = false;
        });
        // The flags are plain bools, so they may be read once the thread has been joined.
        thread.join();
        EXPECT_EQ(unwound_past, end.rethrown) << end.label;
        EXPECT_EQ(returned, !end.rethrown) << end.label;
    }
}

}  // namespace
