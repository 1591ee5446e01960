#include "runner/runtime/thread_memory.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/memory_map.hpp"
#include "platform/processor_count.hpp"
#include "platform/signal_stack.hpp"

namespace platform {
namespace {

// Beyond this many idle blocks per processor, a returned block is released: a burst of threads
// leaves no lasting cost behind.
constexpr std::size_t IDLE_BLOCKS_PER_PROCESSOR = 4;
constexpr std::size_t MIN_IDLE_BLOCKS = 16;

std::size_t max_idle_blocks() {
    return std::max(MIN_IDLE_BLOCKS, IDLE_BLOCKS_PER_PROCESSOR * logical_processor_count());
}

std::size_t round_up(std::size_t size, std::size_t multiple) {
    return (size + multiple - 1) / multiple * multiple;
}

std::optional<ThreadMemory> map_thread_memory(std::size_t stack_size) {
    const std::size_t page = page_size();
    const std::size_t signal_size = round_up(signal_stack_size(), page);
    const std::size_t record_size = round_up(ThreadMemory::START_RECORD_SIZE, page);
    const std::size_t fixed = 2 * page + signal_size + record_size;
    if (stack_size > std::numeric_limits<std::size_t>::max() - fixed) {
        return std::nullopt;
    }
    const std::size_t total = fixed + stack_size;
    void* mapping = map_stack_memory(total);
    if (mapping == nullptr) {
        return std::nullopt;
    }
    auto* base = static_cast<std::byte*>(mapping);
    std::byte* signal_stack = base + page;
    std::byte* record = signal_stack + signal_size;
    std::byte* stack_guard = record + record_size;
    if (!make_inaccessible(base, page) || !make_inaccessible(stack_guard, page)) {
        unmap_memory(mapping, total);
        return std::nullopt;
    }
    return ThreadMemory{
        .mapping = mapping,
        .mapping_size = total,
        .signal_stack = signal_stack,
        .signal_stack_size = signal_size,
        .start_record = record,
        .stack = stack_guard + page,
        .stack_size = stack_size,
    };
}

}  // namespace

ThreadMemoryPool::ThreadMemoryPool() : max_idle_(max_idle_blocks()) {
    // Giving a block back then never allocates.
    free_.reserve(max_idle_);
}

ThreadMemoryPool::~ThreadMemoryPool() {
    for (const ThreadMemory& memory : free_) {
        unmap_memory(memory.mapping, memory.mapping_size);
    }
}

std::optional<ThreadMemory> ThreadMemoryPool::take(std::size_t requested) {
    const std::size_t page = page_size();
    if (requested > std::numeric_limits<std::size_t>::max() - (page - 1)) {
        return std::nullopt;
    }
    const std::size_t stack_size = round_up(requested, page);
    {
        const std::lock_guard lock(mutex_);
        const auto fits = std::find_if(free_.rbegin(), free_.rend(), [&](const ThreadMemory& m) {
            return m.stack_size == stack_size;
        });
        if (fits != free_.rend()) {
            const ThreadMemory memory = *fits;
            free_.erase(std::next(fits).base());
            return memory;
        }
    }
    return map_thread_memory(stack_size);
}

void ThreadMemoryPool::give_back(const ThreadMemory& memory) {
    {
        const std::lock_guard lock(mutex_);
        if (free_.size() < max_idle_) {
            free_.push_back(memory);
            return;
        }
    }
    unmap_memory(memory.mapping, memory.mapping_size);
}

ThreadMemoryPool& ThreadMemoryPool::process_pool() {
    static auto* pool = new ThreadMemoryPool();
    return *pool;
}

}  // namespace platform
