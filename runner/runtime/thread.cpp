#include "runner/runtime/thread.hpp"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/decimal.hpp"
#include "platform/environment.hpp"
#include "platform/forced_unwind.hpp"
#include "platform/os_error.hpp"
#include "platform/os_thread.hpp"
#include "platform/process.hpp"
#include "platform/signal_stack.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/running_tests.hpp"
#include "runner/runtime/test_ownership.hpp"

namespace platform {
namespace {

// What a new thread starts from, built in its memory block, so that starting a thread takes no
// allocation of its own. It stays until the thread has been joined: the thread's name is read
// from it for as long as the thread runs.
struct StartRecord {
    // Holds the name when the caller's text does not outlive the thread.
    std::string owned_name;
    std::string_view name;
    std::function<void()> body;
    std::shared_ptr<CaptureBuffer> capture;
    RunningTestTicket test;
    void* signal_stack = nullptr;
    std::size_t signal_stack_size = 0;
    // The thread started confined to its creator's processor and takes its creator's
    // processors (`widened`) back before its body runs.
    bool widen_affinity = false;
    ProcessorSet widened{};
    // Written by the thread, read by its owner after joining it.
    bool by_exception = false;
};
static_assert(sizeof(StartRecord) <= ThreadMemory::START_RECORD_SIZE);
static_assert(alignof(StartRecord) <= alignof(std::max_align_t));

StartRecord& start_record_of(const ThreadMemory& memory) {
    return *std::launder(static_cast<StartRecord*>(memory.start_record));
}

// Ends the life of a joined thread's record and keeps its memory for the next thread.
bool settle_joined(const ThreadMemory& memory) {
    StartRecord& record = start_record_of(memory);
    const bool by_exception = record.by_exception;
    record.~StartRecord();
    ThreadMemoryPool::process_pool().give_back(memory);
    return by_exception;
}

class Reaper;
Reaper& reaper();

// Threads whose handles were dropped while they ran. Each spawn joins those that have ended
// since, so their memory comes back. At the process's exit the ended ones are joined and the
// others let go, so that no ended thread is left unjoined.
class Reaper {
  public:
    void add(OsThread handle, const ThreadMemory& memory) noexcept {
        const std::lock_guard lock(mutex_);
        try {
            waiting_.push_back({handle, memory});
            count_.store(waiting_.size(), std::memory_order_relaxed);
            if (!exit_hook_registered_) {
                exit_hook_registered_ = std::atexit([] { reaper().settle_at_exit(); }) == 0;
            }
        } catch (...) {
            // Without room to remember it, the thread is let go with its memory.
            detach_os_thread(handle);
        }
    }

    void reap() noexcept {
        if (count_.load(std::memory_order_relaxed) == 0) {
            return;
        }
        const std::lock_guard lock(mutex_);
        std::erase_if(waiting_, [](const Waiting& thread) { return try_join(thread); });
        count_.store(waiting_.size(), std::memory_order_relaxed);
    }

  private:
    struct Waiting {
        OsThread handle;
        ThreadMemory memory;
    };

    static bool try_join(const Waiting& thread) noexcept {
        if (!try_join_os_thread(thread.handle)) {
            return false;
        }
        settle_joined(thread.memory);
        return true;
    }

    void settle_at_exit() noexcept {
        const std::lock_guard lock(mutex_);
        for (const Waiting& thread : waiting_) {
            if (!try_join(thread)) {
                // Still running: its memory stays with it for the rest of the process.
                detach_os_thread(thread.handle);
            }
        }
        waiting_.clear();
        count_.store(0, std::memory_order_relaxed);
    }

    std::mutex mutex_;
    std::vector<Waiting> waiting_;
    std::atomic<std::size_t> count_{0};
    bool exit_hook_registered_ = false;
};

Reaper& reaper() {
    static auto* instance = new Reaper();
    return *instance;
}

// Counts the thread as live until its start routine ends, however it ends.
struct LiveUntilEnd {
    ~LiveUntilEnd() { LiveThreadCount::remove(); }
};

void* run_thread(void* argument) {
    const LiveUntilEnd live;
    StartRecord& start = *static_cast<StartRecord*>(argument);
    if (start.widen_affinity) {
        // As if it had never been confined: the threads it starts, and the scheduler, may use
        // every processor that its creator may.
        set_current_os_thread_processors(start.widened);
    }
    const AlternateSignalStack signal_stack(start.signal_stack, start.signal_stack_size);
    set_current_os_thread_name(start.name);
    set_current_thread_name(start.name);
    set_thread_capture(std::move(start.capture));
    set_current_test(start.test);
    try {
        start.body();
    } catch (...) {
        // join() tells the owner, and the test that the thread works for fails with it;
        // cancellation keeps unwinding.
        start.by_exception = true;
        rethrow_if_forced_unwind();
        if (start.test.valid()) {
            fail_owning_test_by_current_exception();
        }
    }
    // What the body holds is let go on the thread it ran on.
    start.body = nullptr;
    set_thread_capture(nullptr);
    return nullptr;
}

// The requested size, raised to the system's minimum above the thread-local storage; the pool
// rounds it up to whole pages.
std::size_t stack_size_for_pthread(std::size_t requested) {
    const std::size_t minimum = min_os_thread_stack_size();
    return requested < minimum ? minimum : requested;
}

}  // namespace

std::string SpawnError::describe() const {
    std::string description = os_error_message(code);
    description += " (os error ";
    description += std::to_string(code);
    description += ')';
    return description;
}

Thread::Thread(OsThread handle, const ThreadMemory& memory)
    : handle_(handle), memory_(memory), joinable_(true) {}

Thread::Thread(Thread&& other) noexcept
    : handle_(other.handle_),
      memory_(other.memory_),
      joinable_(std::exchange(other.joinable_, false)),
      by_exception_(other.by_exception_) {}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        abandon();
        handle_ = other.handle_;
        memory_ = other.memory_;
        joinable_ = std::exchange(other.joinable_, false);
        by_exception_ = other.by_exception_;
    }
    return *this;
}

Thread::~Thread() {
    abandon();
}

void Thread::abandon() noexcept {
    if (!joinable_) {
        return;
    }
    joinable_ = false;
    if (try_join_os_thread(handle_)) {
        settle_joined(memory_);
    } else {
        reaper().add(handle_, memory_);
    }
}

bool Thread::join() {
    if (joinable_) {
        join_os_thread(handle_);
        joinable_ = false;
        by_exception_ = settle_joined(memory_);
    }
    return by_exception_;
}

bool Thread::join_until(std::chrono::steady_clock::time_point deadline) {
    if (!joinable_) {
        return true;
    }
    if (!join_os_thread_until(handle_, deadline)) {
        return false;
    }
    joinable_ = false;
    by_exception_ = settle_joined(memory_);
    return true;
}

SpawnResult start_thread(std::string owned_name, std::string_view name, std::size_t stack_size,
                         std::function<void()> body, bool near_creator) {
    reaper().reap();
    ThreadMemoryPool& pool = ThreadMemoryPool::process_pool();
    const std::optional<ThreadMemory> memory = pool.take(stack_size_for_pthread(stack_size));
    if (!memory) {
        return SpawnError{.would_block = true, .code = ENOMEM};
    }
    auto* start = new (memory->start_record) StartRecord{
        .owned_name = std::move(owned_name),
        .name = name,
        .body = std::move(body),
        .capture = NewThreadsOfNoTest::active() ? nullptr : thread_capture(),
        .test = NewThreadsOfNoTest::active() ? RunningTestTicket{} : current_test(),
        .signal_stack = memory->signal_stack,
        .signal_stack_size = memory->signal_stack_size,
    };
    if (name.data() == nullptr) {
        start->name = start->owned_name;
    }

    int error = 0;
    OsThread handle{};
    {
        OsThreadAttributes attributes;
        error = attributes.error();
        if (error == 0) {
            error = attributes.set_stack(memory->stack, memory->stack_size);
        }
        if (error == 0 && near_creator) {
            // Started on the processor that its creator, about to wait for it, leaves: its
            // stack and start record are warm in that processor's caches, and no idle
            // processor has to be woken for it.
            start->widen_affinity = attributes.start_on_current_processor(start->widened);
        }
        if (error == 0) {
            LiveThreadCount::add();
            error = start_os_thread(handle, attributes, &run_thread, start);
            if (error != 0) {
                LiveThreadCount::remove();
            }
        }
    }
    if (error == 0) {
        return Thread(handle, *memory);
    }
    settle_joined(*memory);
    return SpawnError::from_code(error);
}

SpawnResult spawn_thread(std::string name, std::size_t stack_size, std::function<void()> body) {
    return start_thread(std::move(name), {}, stack_size, std::move(body), false);
}

SpawnResult spawn_thread_static_name(std::string_view name, std::size_t stack_size,
                                     std::function<void()> body) {
    if (name.data() == nullptr) {
        name = "";
    }
    return start_thread({}, name, stack_size, std::move(body), false);
}

SpawnResult spawn_thread_near_creator(std::string_view name, std::size_t stack_size,
                                      std::function<void()> body) {
    if (name.data() == nullptr) {
        name = "";
    }
    return start_thread({}, name, stack_size, std::move(body), true);
}

std::optional<std::size_t> parse_min_stack_size(std::string_view value) {
    const auto size = parse_decimal(value, std::numeric_limits<std::size_t>::max());
    return size ? std::optional<std::size_t>(*size) : std::nullopt;
}

std::size_t min_stack_size() {
    static const std::size_t size = min_stack_size_from(ProcessEnvironment());
    return size;
}

std::size_t min_stack_size_from(const Environment& env) {
    const auto value = env.get("RUNNER_MIN_STACK");
    const auto parsed = value ? parse_min_stack_size(*value) : std::nullopt;
    return parsed.value_or(DEFAULT_MIN_STACK_SIZE);
}

}  // namespace platform
