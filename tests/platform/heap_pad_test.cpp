/*
 * Covers two sides of the heap pad: which environment settings count as having chosen one already,
 * and whether a new thread can reuse the heap pages that the thread before it freed. The second is
 * measured in minor page faults and skipped where a sanitizer brings its own allocator.
 */
#include "platform/heap_pad.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_environment.hpp"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool GLIBC_ALLOCATOR = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// This check is nested because a preprocessor without __has_feature could not parse the call, even
// behind a defined() in the same condition.
constexpr bool GLIBC_ALLOCATOR = false;
#else
constexpr bool GLIBC_ALLOCATOR = true;
#endif
#else
constexpr bool GLIBC_ALLOCATOR = true;
#endif

// Being set is what counts, so a pad of "0" is a choice too. A tunable must match by its full name
// at the start of a colon-separated entry: "glibc.malloc.top_padding=1" does not, nor does the
// name after "x=".
TEST(HeapPad, TheEnvironmentsOwnPadIsLeftAsItIs) {
    const struct {
        const char* name;
        fakes::FakeEnvironment environment;
        bool set;
    } cases[] = {
        {"nothing set", {}, false},
        {"glibc's variable", {{"MALLOC_TOP_PAD_", "0"}}, true},
        {"the tunable alone", {{"GLIBC_TUNABLES", "glibc.malloc.top_pad=0"}}, true},
        {"the tunable among others",
         {{"GLIBC_TUNABLES", "glibc.malloc.arena_max=2:glibc.malloc.top_pad=131072"}},
         true},
        {"other tunables only",
         {{"GLIBC_TUNABLES", "glibc.malloc.arena_max=2:glibc.malloc.trim_threshold=1"}},
         false},
        {"a name that only starts like it",
         {{"GLIBC_TUNABLES", "glibc.malloc.top_padding=1"}},
         false},
        {"the name inside a value", {{"GLIBC_TUNABLES", "x=glibc.malloc.top_pad=1"}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::heap_pad_set_by(c.environment), c.set) << c.name;
    }
}

// The minor page faults of a new thread that allocates and frees `bytes` in blocks of 4 KiB.
long faults_of_a_thread_that_allocates(std::size_t bytes) {
    long faults = 0;
    // The work runs on a thread of its own and RUSAGE_THREAD counts that thread alone, so faults
    // elsewhere in the process do not show up.
    std::thread([&] {
        rusage before{};
        ::getrusage(RUSAGE_THREAD, &before);
        {
            std::vector<std::unique_ptr<char[]>> blocks;
            for (std::size_t done = 0; done < bytes; done += 4096) {
                blocks.push_back(std::make_unique<char[]>(4096));
                blocks.back()[0] = 1;
            }
        }
        rusage after{};
        ::getrusage(RUSAGE_THREAD, &after);
        faults = after.ru_minflt - before.ru_minflt;
    }).join();
    return faults;
}

// A thread that follows one that allocated as much finds its pages still there.
TEST(HeapPad, ANewThreadFindsThePagesTheLastOneFreed) {
    if (!GLIBC_ALLOCATOR) {
        GTEST_SKIP() << "the sanitizers' allocator has no top pad";
    }
    constexpr std::size_t BYTES = std::size_t{1} << 20;
    platform::keep_heap_pad_for_tests(fakes::FakeEnvironment{});
    // This run's count is dropped, as it only leaves freed pages behind. One MiB is 256 blocks of
    // 4096 bytes, so the limit of 64 below is a quarter of a fault per block.
    faults_of_a_thread_that_allocates(BYTES);
    const long faults = faults_of_a_thread_that_allocates(BYTES);
    // Without the pad, each of the 256 pages faults again.
    EXPECT_LT(faults, 64);
}

}  // namespace
