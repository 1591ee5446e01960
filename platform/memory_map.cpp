/*
 * Wraps the mapping calls used for thread stacks and their guard pages; sizes given to
 * unmap_memory should match the mapping.
 */
#include "platform/memory_map.hpp"

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

std::size_t page_size() noexcept {
    // Asked of the system once, on the first call, and kept.
    static const std::size_t size = [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
    }();
    return size;
}

void* map_stack_memory(std::size_t size) noexcept {
    void* mapping = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null.
    return mapping == MAP_FAILED ? nullptr : mapping;
}

bool make_inaccessible(void* pages, std::size_t size) noexcept {
    return ::mprotect(pages, size, PROT_NONE) == 0;
}

void unmap_memory(void* mapping, std::size_t size) noexcept {
    ::munmap(mapping, size);
}

}  // namespace platform
