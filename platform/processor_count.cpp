/*
 * Counts the processors that the calling thread may run on, which can be fewer than the machine
 * has, and falls back to the standard library's figure.
 */
#include "platform/processor_count.hpp"

#include <sched.h>

#include <cerrno>
#include <thread>

namespace platform {

std::size_t logical_processor_count() {
    // Grow the set until it holds every processor the kernel knows of.
    for (int processors = CPU_SETSIZE; processors <= (1 << 20); processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (set == nullptr) {
            break;
        }
        const std::size_t set_size = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(set_size, set);
        const int result = ::sched_getaffinity(0, set_size, set);
        const int count = result == 0 ? CPU_COUNT_S(set_size, set) : 0;
        // Saved at once, since CPU_FREE may change errno.
        const int error = errno;
        CPU_FREE(set);
        if (result == 0 && count > 0) {
            return static_cast<std::size_t>(count);
        }
        // EINVAL means that the set is too small for the kernel's mask: 1024 processors become
        // 2048, and so on.
        if (result != 0 && error == EINVAL) {
            continue;
        }
        break;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? hardware : 1;
}

}  // namespace platform
