#pragma once

#include <cstddef>

namespace platform {

// The size of a page of memory (4096 when the system does not tell).
std::size_t page_size() noexcept;

// Private readable and writable memory of `size` bytes for a thread's stacks, of which only the
// pages touched take room; null when the system has none to give.
void* map_stack_memory(std::size_t size) noexcept;

// Makes whole pages of a mapping fault when touched (a guard page); false when they stay as
// they were.
bool make_inaccessible(void* pages, std::size_t size) noexcept;

// Gives a mapping back to the system.
void unmap_memory(void* mapping, std::size_t size) noexcept;

}  // namespace platform
