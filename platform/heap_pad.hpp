#pragma once

#include <cstddef>

#include "platform/environment.hpp"

namespace platform {

// Every test runs on a new thread, and glibc hands a new thread one of its per-thread heaps,
// which the last thread on it shrank as it freed its memory: without a pad, each test that
// allocates a few megabytes takes its pages from the kernel again, one fault at a time. A pad
// of free memory kept on top of each heap lets the next test find them.
inline constexpr std::size_t TEST_HEAP_PAD = std::size_t{2} << 20;

// True when the process's environment sets glibc's top pad itself (MALLOC_TOP_PAD_, or
// glibc.malloc.top_pad in GLIBC_TUNABLES): that setting is left as it is.
bool heap_pad_set_by(const Environment& environment);

// Sets the pad to TEST_HEAP_PAD unless the environment sets one; with another allocator than
// glibc's, nothing changes.
void keep_heap_pad_for_tests(const Environment& environment);

}  // namespace platform
