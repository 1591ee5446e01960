/*
 * Starts threads that inherit the output capture and the current test of the thread that spawns
 * them, and sizes their stacks. spawn_thread packs what the thread needs into a StartData, which
 * run_thread takes over and frees. The ThreadEnd is shared by both sides, so it outlives whichever
 * ends first, and join() reads it only after pthread_join. The rest reads the default stack size
 * from the environment and counts the usable processors.
 */
#include "platform/thread.hpp"

#include <cxxabi.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <thread>

#include "platform/capture.hpp"
#include "platform/decimal.hpp"
#include "platform/environment.hpp"
#include "platform/panic.hpp"
#include "platform/running_tests.hpp"
#include "platform/signal_stack.hpp"

namespace platform {
namespace {

// How the thread's body ended; written by the thread, read by its owner after pthread_join.
struct ThreadEnd {
    // Set for a panic, for other exceptions and for cancellation alike.
    bool by_exception = false;
};

// Linux keeps at most 15 bytes of a thread's name (plus the terminating zero).
constexpr std::size_t OS_THREAD_NAME_MAX = 15;

// Allocated by the spawning thread and, once pthread_create has succeeded, owned by the new one.
struct StartData {
    std::string name;
    std::function<void()> body;
    std::shared_ptr<CaptureBuffer> capture;
    RunningTestTicket test;
    std::shared_ptr<ThreadEnd> end;
};

// The signal stack is declared first and so destroyed last: it still serves while the StartData,
// with the body and what it captured, is destroyed. Apart from forced unwinding, no exception may
// leave this function, as it would terminate the process.
void* run_thread(void* argument) {
    const AlternateSignalStack signal_stack;
    std::unique_ptr<StartData> start(static_cast<StartData*>(argument));
    // pthread_setname_np refuses a longer name instead of cutting it: "integration-tests" is set
    // as "integration-tes". The platform's own name for the thread stays whole.
    const std::string os_name = start->name.substr(0, OS_THREAD_NAME_MAX);
    ::pthread_setname_np(::pthread_self(), os_name.c_str());
    set_current_thread_name(start->name);
    set_thread_capture(std::move(start->capture));
    set_current_test(start->test);
    try {
        start->body();
    } catch (abi::__forced_unwind&) {
        // Cancellation must keep unwinding, or glibc aborts the process.
        start->end->by_exception = true;
        throw;
    } catch (...) {
        // A panic was reported by the hook already; join() tells the owner.
        start->end->by_exception = true;
    }
    set_thread_capture(nullptr);
    return nullptr;
}

// Raises the request to the system's minimum, then rounds it up to whole pages. With pages of 4096
// bytes and a smaller minimum, 100000 leaves a rest of 1696, so 2400 is added and 102400 returned.
// A size that would overflow by rounding stays as it is.
std::size_t stack_size_for_pthread(std::size_t requested) {
    const auto minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
    std::size_t size = requested < minimum ? minimum : requested;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page > 0) {
        const auto page_size = static_cast<std::size_t>(page);
        const std::size_t rest = size % page_size;
        if (rest != 0 && size <= std::numeric_limits<std::size_t>::max() - (page_size - rest)) {
            size += page_size - rest;
        }
    }
    return size;
}

}  // namespace

struct Thread::State {
    pthread_t handle{};
    std::shared_ptr<ThreadEnd> end = std::make_shared<ThreadEnd>();
    bool settled = false;  // joined or detached
};

// For EAGAIN on Linux: "Resource temporarily unavailable (os error 11)".
std::string SpawnError::describe() const {
    char text[256];
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* message = ::strerror_r(code, text, sizeof text);
    std::string description = message;
    description += " (os error ";
    description += std::to_string(code);
    description += ')';
    return description;
}

Thread::Thread(std::shared_ptr<State> state) : state_(std::move(state)) {}

Thread::Thread(Thread&& other) noexcept : state_(std::move(other.state_)) {}

// The thread held so far is detached, not joined: it runs on, and its result is lost.
Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        if (state_ && !state_->settled) {
            ::pthread_detach(state_->handle);
        }
        state_ = std::move(other.state_);
    }
    return *this;
}

Thread::~Thread() {
    if (state_ && !state_->settled) {
        ::pthread_detach(state_->handle);
    }
}

// True when the body ended by an exception. A pthread may be joined only once, so later calls
// return the stored result; a moved-from Thread gives false.
bool Thread::join() {
    if (!state_) {
        return false;
    }
    if (!state_->settled) {
        ::pthread_join(state_->handle, nullptr);
        state_->settled = true;
    }
    return state_->end->by_exception;
}

// The capture and the test are read here, on the calling thread, because the new thread has
// neither of its own yet.
std::expected<Thread, SpawnError> spawn_thread(std::string name, std::size_t stack_size,
                                               std::function<void()> body) {
    auto state = std::make_shared<Thread::State>();
    auto start = std::make_unique<StartData>(StartData{
        .name = std::move(name),
        .body = std::move(body),
        .capture = thread_capture(),
        .test = current_test(),
        .end = state->end,
    });

    pthread_attr_t attributes;
    if (const int error = ::pthread_attr_init(&attributes); error != 0) {
        return std::unexpected(SpawnError::from_code(error));
    }
    int error = ::pthread_attr_setstacksize(&attributes, stack_size_for_pthread(stack_size));
    if (error == 0) {
        error = ::pthread_create(&state->handle, &attributes, &run_thread, start.get());
    }
    ::pthread_attr_destroy(&attributes);
    if (error != 0) {
        return std::unexpected(SpawnError::from_code(error));
    }
    // The new thread may have freed the StartData already; release() only forgets the pointer. On
    // the error paths above, the unique_ptr still frees it.
    start.release();  // the new thread owns it now
    return Thread(std::move(state));
}

std::optional<std::size_t> parse_min_stack_size(std::string_view value) {
    const auto size = parse_decimal(value, std::numeric_limits<std::size_t>::max());
    return size ? std::optional<std::size_t>(*size) : std::nullopt;
}

// The environment is read at the first call only; later changes to the variable have no effect.
std::size_t min_stack_size() {
    static const std::size_t size = min_stack_size_from(ProcessEnvironment());
    return size;
}

// A missing value and one that does not parse both give the default.
std::size_t min_stack_size_from(const Environment& env) {
    const auto value = env.get("RUNNER_MIN_STACK");
    const auto parsed = value ? parse_min_stack_size(*value) : std::nullopt;
    return parsed.value_or(DEFAULT_MIN_STACK_SIZE);
}

// Counts the processors that the calling thread may run on, so a thread pinned to 2 of 16 gets 2.
// The kernel answers EINVAL when the set is too small for its mask, and only then is a set of
// twice the size tried. Other failures fall back to hardware_concurrency, and to 1 if that gives
// 0.
std::size_t logical_processor_count() {
    // Grow the set until it holds every processor the kernel knows of.
    for (int processors = CPU_SETSIZE; processors <= (1 << 20); processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (set == nullptr) {
            break;
        }
        const std::size_t set_size = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(set_size, set);
        const int result = ::sched_getaffinity(0, set_size, set);
        const int count = result == 0 ? CPU_COUNT_S(set_size, set) : 0;
        // Saved before CPU_FREE, which may change errno.
        const int error = errno;
        CPU_FREE(set);
        if (result == 0 && count > 0) {
            return static_cast<std::size_t>(count);
        }
        if (result != 0 && error == EINVAL) {
            continue;
        }
        break;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? hardware : 1;
}

}  // namespace platform
