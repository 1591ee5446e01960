/*
 * Starts, joins, detaches and sets up threads directly on pthreads. A caller prepares an
 * OsThreadAttributes, checks error(), may give it a stack or confine it to a processor, and passes
 * it to start_os_thread, which reads it through native(). The handle that comes back must be
 * joined or detached once and not used afterwards. The size a caller-provided stack needs comes
 * from min_os_thread_stack_size, which adds up the thread-local segments of the loaded modules.
 */
#include "platform/os_thread.hpp"

#include <link.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "platform/deadline.hpp"
#include "platform/thread_creation.hpp"

namespace platform {
namespace {

// Linux keeps at most 15 bytes of a thread's name (plus the terminating zero).
constexpr std::size_t OS_THREAD_NAME_MAX = 15;

// What glibc takes from the top of a stack that the caller provides: the static thread-local
// storage of the modules loaded at start-up (a sanitizer's runtime holds a large one), with
// room for the thread descriptor and glibc's reserve.
std::size_t static_tls_size() {
    // Computed on the first call and then kept, so modules loaded later do not change the result.
    static const std::size_t size = [] {
        std::size_t total = 0;
        ::dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* data) {
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const auto& header = info->dlpi_phdr[i];
                    if (header.p_type == PT_TLS) {
                        // An alignment of 0 means none and would divide by zero below. Sizes are
                        // rounded up: 100 bytes aligned to 64 count as (100 + 63) / 64 * 64 = 128.
                        const std::size_t align = header.p_align > 0 ? header.p_align : 1;
                        *static_cast<std::size_t*>(data) +=
                            (header.p_memsz + align - 1) / align * align;
                    }
                }
                // Zero makes dl_iterate_phdr go on to the next module; another value would end the
                // walk.
                return 0;
            },
            &total);
        constexpr std::size_t DESCRIPTOR_AND_RESERVE = 16 * 1024;
        return total + DESCRIPTOR_AND_RESERVE;
    }();
    return size;
}

}  // namespace

OsThreadAttributes::OsThreadAttributes() noexcept : error_(::pthread_attr_init(&attributes_)) {}

OsThreadAttributes::~OsThreadAttributes() {
    // Attributes that failed to initialise must not be destroyed.
    if (error_ == 0) {
        ::pthread_attr_destroy(&attributes_);
    }
}

int OsThreadAttributes::set_stack(void* stack, std::size_t size) noexcept {
    return ::pthread_attr_setstack(&attributes_, stack, size);
}

bool OsThreadAttributes::start_on_current_processor(ProcessorSet& callers) noexcept {
    const int here = ::sched_getcpu();
    // A cpu_set_t has room for processors 0 to CPU_SETSIZE - 1, so a higher number cannot be
    // expressed in the set below.
    if (here < 0 || here >= CPU_SETSIZE ||
        ::pthread_getaffinity_np(::pthread_self(), sizeof callers.processors,
                                 &callers.processors) != 0) {
        return false;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(static_cast<std::size_t>(here), &set);
    return ::pthread_attr_setaffinity_np(&attributes_, sizeof set, &set) == 0;
}

int start_os_thread(OsThread& thread, const OsThreadAttributes& attributes, OsThreadRoutine routine,
                    void* argument) noexcept {
    return create_os_thread(&thread, attributes.native(), routine, argument);
}

void join_os_thread(OsThread thread) noexcept {
    ::pthread_join(thread, nullptr);
}

bool try_join_os_thread(OsThread thread) noexcept {
    return ::pthread_tryjoin_np(thread, nullptr) == 0;
}

bool join_os_thread_until(OsThread thread,
                          std::chrono::steady_clock::time_point deadline) noexcept {
    const timespec until = system_time_at(deadline);
    // pthread_timedjoin_np measures against the system clock, hence the converted time. A deadline
    // already past gets one try without waiting, which still joins a thread that has ended.
    const int joined = deadline <= std::chrono::steady_clock::now()
                           ? ::pthread_tryjoin_np(thread, nullptr)
                           : ::pthread_timedjoin_np(thread, nullptr, &until);
    return joined == 0;
}

void detach_os_thread(OsThread thread) noexcept {
    ::pthread_detach(thread);
}

void set_current_os_thread_name(std::string_view name) noexcept {
    char os_name[OS_THREAD_NAME_MAX + 1] = {};
    // The copy stops at 15 bytes and the zeroed array supplies the terminator; pthread_setname_np
    // refuses longer names instead of cutting them.
    name.copy(os_name, OS_THREAD_NAME_MAX);
    ::pthread_setname_np(::pthread_self(), os_name);
}

void set_current_os_thread_processors(const ProcessorSet& processors) noexcept {
    ::sched_setaffinity(0, sizeof processors.processors, &processors.processors);
}

long current_os_thread_id() noexcept {
    return static_cast<long>(::gettid());
}

std::size_t min_os_thread_stack_size() {
    return static_cast<std::size_t>(PTHREAD_STACK_MIN) + static_tls_size();
}

}  // namespace platform
