#pragma once

namespace test_support {

// While on for the calling thread, every operator new of that thread throws std::bad_alloc, as
// when memory has run out. The binary that links failing_allocation.cpp replaces the global
// operator new and delete (all of them, so that sanitizers see matching pairs).
void set_allocations_fail(bool fail) noexcept;

// Called by every operator new of any thread before it allocates; null for none.
using AllocationObserver = void (*)() noexcept;
void set_allocation_observer(AllocationObserver observer) noexcept;

}  // namespace test_support
