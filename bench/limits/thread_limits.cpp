// The limits that the runner's per-test cost is compared with: what bare threads and a plain
// thread pool cost for the same number of items, measured as whole processes like the suites.
//
//     bench_limits serial COUNT             (a) create + join, one thread at a time
//     bench_limits parallel COUNT N         (b) the same with N threads in flight, each joined
//                                           once it has said that it is done
//     bench_limits work-threads COUNT N     (c) one work item per new thread, N in flight
//     bench_limits work-pool COUNT N        (d) the work items on a pool of N threads
//     bench_limits serial-writes COUNT      (e) (a) with the two writes to standard output per
//                                           thread that a serial console report makes
//     bench_limits launchers COUNT N        (f) N launcher threads, each creating and joining
//                                           one thread after another and telling a
//                                           coordinating thread of each end, never waiting for it
//     bench_limits work-launchers COUNT N   (g) the same with one work item per thread
//     bench_limits calibrate MICROSECONDS   prints the work iterations that take that long
//
// Threads run on stacks that this program provides and reuses, as the runner's do: 2 MiB each
// with an inaccessible page below, so that glibc neither allocates nor releases them.

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bench/work/cpu_work.hpp"

namespace {

constexpr std::size_t STACK_SIZE = 2097152;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_limits: %s\n", what);
    std::exit(2);
}

// One stack with its guard page, mapped once and reused for every thread that runs on it.
class Stack {
  public:
    Stack() {
        page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        void* block = ::mmap(nullptr, page_ + STACK_SIZE, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (block == MAP_FAILED || ::mprotect(block, page_, PROT_NONE) != 0) {
            fail("cannot map a stack");
        }
        block_ = static_cast<char*>(block);
    }
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;
    ~Stack() { ::munmap(block_, page_ + STACK_SIZE); }

    void* base() const { return block_ + page_; }

  private:
    char* block_ = nullptr;
    std::size_t page_ = 0;
};

pthread_t start_thread(const Stack& stack, void* (*body)(void*), void* argument) {
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstack(&attributes, stack.base(), STACK_SIZE);
    pthread_t thread;
    if (::pthread_create(&thread, &attributes, body, argument) != 0) {
        fail("cannot create a thread");
    }
    ::pthread_attr_destroy(&attributes);
    return thread;
}

void* empty_body(void*) {
    return nullptr;
}

void* work_body(void*) {
    bench::run_work_item();
    return nullptr;
}

// (a): the next thread starts only after the last one was joined.
void serial(std::size_t count) {
    Stack stack;
    for (std::size_t i = 0; i < count; ++i) {
        ::pthread_join(start_thread(stack, &empty_body, nullptr), nullptr);
    }
}

// (e): the name part before the thread starts and the result after it was joined, each one
// write(2), as a serial console report writes them.
void serial_writes(std::size_t count) {
    Stack stack;
    char name[64];
    for (std::size_t i = 0; i < count; ++i) {
        const int length = std::snprintf(name, sizeof name, "test trivial_%05zu ... ", i);
        if (::write(STDOUT_FILENO, name, static_cast<std::size_t>(length)) != length) {
            fail("cannot write");
        }
        ::pthread_join(start_thread(stack, &empty_body, nullptr), nullptr);
        if (::write(STDOUT_FILENO, "ok\n", 3) != 3) {
            fail("cannot write");
        }
    }
}

// The slots whose threads have ended their work, in the order they did: what the coordinator
// of (b) and (c) waits for, so that it joins a thread that is done instead of the oldest.
class FinishedSlots {
  public:
    void add(std::size_t slot) {
        {
            std::lock_guard lock(mutex_);
            slots_.push_back(slot);
        }
        ready_.notify_one();
    }

    // Waits for at least one, then takes all that are there.
    std::vector<std::size_t> take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !slots_.empty(); });
        return std::exchange(slots_, {});
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::size_t> slots_;
};

struct Slot {
    Stack stack;
    pthread_t thread{};
    FinishedSlots* finished = nullptr;
    std::size_t index = 0;
    bool work = false;
};

void* slot_body(void* argument) {
    auto* slot = static_cast<Slot*>(argument);
    if (slot->work) {
        bench::run_work_item();
    }
    slot->finished->add(slot->index);
    return nullptr;
}

// (b) and (c): one coordinating thread keeps `in_flight` threads running; as each one
// reports its end, it is joined and the next starts on its stack.
void threads_in_flight(std::size_t count, std::size_t in_flight, bool work) {
    FinishedSlots finished;
    std::vector<Slot> slots(std::min(in_flight, count));
    std::size_t started = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i].finished = &finished;
        slots[i].index = i;
        slots[i].work = work;
        slots[i].thread = start_thread(slots[i].stack, &slot_body, &slots[i]);
        ++started;
    }
    std::size_t running = slots.size();
    while (running > 0) {
        for (const std::size_t index : finished.take()) {
            Slot& slot = slots[index];
            ::pthread_join(slot.thread, nullptr);
            --running;
            if (started < count) {
                slot.thread = start_thread(slot.stack, &slot_body, &slot);
                ++started;
                ++running;
            }
        }
    }
}

// (f) and (g): `launchers` threads take the items from a shared counter; each starts a thread
// for its item on its own stack, joins it, tells the coordinating thread (this one) and takes
// the next item at once. The coordinator only counts the ends, as a report would.
void launchers_in_flight(std::size_t count, std::size_t launchers, bool work) {
    FinishedSlots finished;
    std::atomic<std::size_t> next{0};
    std::vector<Stack> stacks(std::min(launchers, count));
    std::vector<std::thread> running;
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        running.emplace_back([&, i] {
            while (next.fetch_add(1, std::memory_order_relaxed) < count) {
                ::pthread_join(start_thread(stacks[i], work ? &work_body : &empty_body, nullptr),
                               nullptr);
                finished.add(i);
            }
        });
    }
    for (std::size_t ended = 0; ended < count;) {
        ended += finished.take().size();
    }
    for (std::thread& launcher : running) {
        launcher.join();
    }
}

// (d): `workers` threads take the items from a shared counter.
void work_pool(std::size_t count, std::size_t workers) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (std::size_t i = 0; i < workers; ++i) {
        pool.emplace_back([&next, count] {
            while (next.fetch_add(1, std::memory_order_relaxed) < count) {
                bench::run_work_item();
            }
        });
    }
    for (std::thread& worker : pool) {
        worker.join();
    }
}

std::size_t number(const char* text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || value == 0) {
        fail("expected a positive number");
    }
    return static_cast<std::size_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fail(
            "usage: bench_limits serial|serial-writes|parallel|work-threads|work-pool|launchers|"
            "work-launchers|calibrate COUNT [N]");
    }
    const std::string_view mode = argv[1];
    const std::size_t count = number(argv[2]);
    if (mode == "serial") {
        serial(count);
    } else if (mode == "serial-writes") {
        serial_writes(count);
    } else if (mode == "calibrate") {
        std::printf("%llu\n", static_cast<unsigned long long>(
                                  bench::calibrate_iterations(std::chrono::microseconds(count))));
    } else if (argc == 4 && mode == "parallel") {
        threads_in_flight(count, number(argv[3]), false);
    } else if (argc == 4 && mode == "work-threads") {
        threads_in_flight(count, number(argv[3]), true);
    } else if (argc == 4 && mode == "launchers") {
        launchers_in_flight(count, number(argv[3]), false);
    } else if (argc == 4 && mode == "work-launchers") {
        launchers_in_flight(count, number(argv[3]), true);
    } else if (argc == 4 && mode == "work-pool") {
        work_pool(count, number(argv[3]));
    } else {
        fail("unknown mode or missing thread count");
    }
    return 0;
}
