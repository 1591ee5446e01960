/*
 * Puts the global operator new and delete on top of the C heap so that a test can make one
 * thread's allocations fail. Plain requests go through allocate and over-aligned ones through
 * allocate_aligned; both call the observer, then look at the calling thread's flag, then ask the C
 * library. The deletes end in std::free, which accepts memory from malloc and aligned_alloc alike.
 */
#include "failing_allocation.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// constinit rules out dynamic initialisation, so an operator new that runs very early reads a
// ready flag.
constinit thread_local bool allocations_fail = false;
std::atomic<test_support::AllocationObserver> observer{nullptr};

void observe() noexcept {
    // The pointer is loaded once, so the null test and the call see the same value even if another
    // thread clears the observer in between.
    if (const auto observe_one = observer.load(std::memory_order_relaxed)) {
        observe_one();
    }
}

void* allocate(std::size_t size) {
    observe();
    if (allocations_fail) {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
    observe();
    if (allocations_fail) {
        throw std::bad_alloc();
    }
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32. A size of
    // zero stays zero, so the next line asks for one alignment unit instead.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded)) {
        return memory;
    }
    throw std::bad_alloc();
}

}  // namespace

namespace test_support {

void set_allocations_fail(bool fail) noexcept {
    allocations_fail = fail;
}

void set_allocation_observer(AllocationObserver new_observer) noexcept {
    observer.store(new_observer);
}

}  // namespace test_support

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving this noexcept function would end the program, so failure becomes null.
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate_aligned(size, alignment);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
