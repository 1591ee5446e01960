#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// The memory of one thread, in one mapping, from low to high addresses:
//
//   guard page | alternate signal stack | start record | guard page | thread stack
//
// Both stacks grow down onto a guard page of their own, so an overflow faults instead of
// writing over its neighbour; glibc adds no guard page to a stack that the caller provides.
struct ThreadMemory {
    void* mapping = nullptr;
    std::size_t mapping_size = 0;
    void* signal_stack = nullptr;
    std::size_t signal_stack_size = 0;
    // Room for the thread's start record, START_RECORD_SIZE bytes, aligned for any object.
    void* start_record = nullptr;
    void* stack = nullptr;
    std::size_t stack_size = 0;

    static constexpr std::size_t START_RECORD_SIZE = 512;
};

// Thread memory that is kept and handed out again, so that a new thread costs no mapping, and
// the ending of one costs no release of memory (which interrupts every other core to drop the
// pages from its address cache). Safe to use from any thread.
class ThreadMemoryPool {
  public:
    ThreadMemoryPool();
    ~ThreadMemoryPool();
    ThreadMemoryPool(const ThreadMemoryPool&) = delete;
    ThreadMemoryPool& operator=(const ThreadMemoryPool&) = delete;

    // Memory whose thread stack holds at least `stack_size` bytes, rounded up to whole pages;
    // absent when the system has none to give.
    std::optional<ThreadMemory> take(std::size_t stack_size);
    // Only for memory that no thread runs on any more: its thread has been joined.
    void give_back(const ThreadMemory& memory);

    // The pool that spawn_thread uses; never destroyed, since threads may end after main.
    static ThreadMemoryPool& process_pool();

  private:
    std::mutex mutex_;
    std::size_t max_idle_;
    std::vector<ThreadMemory> free_;
};

}  // namespace platform
