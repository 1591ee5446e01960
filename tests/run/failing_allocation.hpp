#pragma once

namespace test_support {

// While on for the calling thread, every operator new of that thread throws std::bad_alloc, as
// when memory has run out. The binary that links failing_allocation.cpp replaces the global
// operator new and delete (all of them, so that sanitizers see matching pairs).
void set_allocations_fail(bool fail) noexcept;

}  // namespace test_support
