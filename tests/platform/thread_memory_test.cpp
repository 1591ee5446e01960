/*
 * Checks the memory layout and the reuse of thread stacks, first on ThreadMemoryPool itself and
 * then through spawned threads. The layout is read from outside: permissions_at looks an address
 * up in the kernel's list of mappings, so a guard page can be checked without touching it. Reuse
 * is seen by comparing addresses, of a mapping for the pool and of a local variable for a thread.
 * From low to high, a block holds a guard page, the signal stack, the start record, another guard
 * page and the thread stack.
 */
#include "runner/runtime/thread_memory.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "runner/runtime/thread.hpp"

namespace {

constexpr std::size_t STACK_SIZE = 256 * 1024;
// Large enough for the thread-local storage that glibc puts at the top of a thread's stack, even
// in a build with sanitizers.
constexpr std::size_t THREAD_STACK_SIZE = platform::DEFAULT_MIN_STACK_SIZE;

std::size_t page_size() {
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The permissions ("rw-p", "---p", ...) of the mapping that holds `address`, from
// /proc/self/maps; empty when none does.
std::string permissions_at(const void* address) {
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range;
        std::string permissions;
        fields >> range >> permissions;
        // A line begins like "1000-3000 rw-p", with both bounds in hexadecimal and no 0x in front,
        // hence the base 16 below.
        const auto dash = range.find('-');
        const std::uintptr_t start = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
        // The end is exclusive: with 1000-3000, address 2fff is inside and 3000 belongs to the
        // next mapping, if there is one.
        if (start <= wanted && wanted < end) {
            return permissions;
        }
    }
    return {};
}

// Only computes an address. The result may lie in a guard page, so it must not be read through.
const std::byte* below(const void* address, std::size_t bytes) {
    return static_cast<const std::byte*>(address) - bytes;
}

TEST(ThreadMemoryPool, BothStacksGrowOntoAnInaccessibleGuardPage) {
    platform::ThreadMemoryPool pool;
    const auto memory = pool.take(STACK_SIZE);
    ASSERT_TRUE(memory.has_value());
    EXPECT_EQ(memory->stack_size, STACK_SIZE);
    EXPECT_EQ(permissions_at(memory->stack), "rw-p");
    EXPECT_EQ(permissions_at(static_cast<const std::byte*>(memory->stack) + STACK_SIZE - 1),
              "rw-p");
    // Stacks grow downwards, so an overflow first touches the byte just below the lowest address.
    EXPECT_EQ(permissions_at(below(memory->stack, 1)), "---p");
    EXPECT_EQ(permissions_at(memory->signal_stack), "rw-p");
    EXPECT_EQ(permissions_at(below(memory->signal_stack, 1)), "---p");
    EXPECT_GE(memory->signal_stack_size, 64U * 1024U);
    // The start record sits between the signal stack and the thread stack's guard page.
    EXPECT_EQ(permissions_at(memory->start_record), "rw-p");
    // One page plus one byte skips the guard page and lands on the last byte of the start record's
    // page. With 4096-byte pages that is 4097 bytes below the stack.
    EXPECT_EQ(permissions_at(below(memory->stack, page_size() + 1)), "rw-p");
    pool.give_back(*memory);
}

TEST(ThreadMemoryPool, MemoryGivenBackIsHandedOutAgainForTheSameSize) {
    platform::ThreadMemoryPool pool;
    const auto first = pool.take(STACK_SIZE);
    ASSERT_TRUE(first.has_value());
    pool.give_back(*first);
    // Asked for while the first block lies in the pool: a request of another size must not get it,
    // and must leave it there for the next request of its own size.
    const auto other_size = pool.take(2 * STACK_SIZE);
    ASSERT_TRUE(other_size.has_value());
    EXPECT_NE(other_size->mapping, first->mapping);
    const auto again = pool.take(STACK_SIZE);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->mapping, first->mapping);
    pool.give_back(*other_size);
    pool.give_back(*again);
}

// Gives the address of a local variable in the thread's body. Equal addresses from two calls mean
// the same stack, since both threads run the same body at the same depth. The pointer is only for
// comparing, as the variable is gone by then.
const void* stack_address_of_a_new_thread(bool join) {
    std::atomic<const void*> address{nullptr};
    auto thread = platform::spawn_thread("probe", THREAD_STACK_SIZE, [&address] {
        const int local = 0;
        address = &local;
    });
    if (!thread) {
        ADD_FAILURE() << thread.error().describe();
        return nullptr;
    }
    if (!join) {
        // The thread writes to a local of this function, so returning before the store would leave
        // it with a dangling reference. After the store it does not use the variable again.
        while (address.load() == nullptr) {
            std::this_thread::yield();
        }
        return address.load();
    }
    thread->join();
    return address.load();
}

TEST(Thread, AJoinedThreadsStackIsUsedByTheNextThread) {
    const void* first = stack_address_of_a_new_thread(true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(stack_address_of_a_new_thread(true), first);
}

TEST(Thread, RunsWithItsSignalStackInItsOwnMemoryBelowItsStack) {
    stack_t signal_stack{};
    void* stack = nullptr;
    std::size_t stack_size = 0;
    auto thread = platform::spawn_thread("probe", THREAD_STACK_SIZE, [&] {
        ::sigaltstack(nullptr, &signal_stack);
        pthread_attr_t attributes;
        // ASSERT_EQ returns only from the thread's body; the test itself goes on, with the stack
        // address and size still at zero.
        ASSERT_EQ(::pthread_getattr_np(::pthread_self(), &attributes), 0);
        ::pthread_attr_getstack(&attributes, &stack, &stack_size);
        ::pthread_attr_destroy(&attributes);
    });
    ASSERT_TRUE(thread.has_value());
    thread->join();
    EXPECT_EQ(stack_size, THREAD_STACK_SIZE);
    EXPECT_EQ(signal_stack.ss_flags & SS_DISABLE, 0);
    const auto* signal_end =
        static_cast<const std::byte*>(signal_stack.ss_sp) + signal_stack.ss_size;
    // Above the signal stack: the start record, then the thread stack's guard page.
    EXPECT_EQ(below(stack, 2 * page_size()), signal_end);
}

TEST(Thread, TheMemoryOfAnUnjoinedThreadComesBackOnceItHasEnded) {
    const void* dropped = stack_address_of_a_new_thread(false);
    ASSERT_NE(dropped, nullptr);
    // Each spawn joins the dropped threads that have ended, and the memory given back last is
    // handed out first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool reused = false;
    while (!reused && std::chrono::steady_clock::now() < deadline) {
        // A dropped thread may still be ending when the next one is spawned, which then gets other
        // memory, so the probe is repeated. The deadline turns memory that never comes back into a
        // failure instead of a hang.
        reused = stack_address_of_a_new_thread(true) == dropped;
    }
    EXPECT_TRUE(reused);
}

}  // namespace
