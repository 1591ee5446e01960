#include "platform/signal_stack.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

// Room for the report's own frames and name buffers, whatever the system's minimum is.
constexpr std::size_t MIN_SIGNAL_STACK_SIZE = 64 * 1024;

}  // namespace

std::size_t signal_stack_size() {
    const long system = ::sysconf(_SC_SIGSTKSZ);
    return std::max(MIN_SIGNAL_STACK_SIZE, system > 0 ? static_cast<std::size_t>(system) : 0);
}

AlternateSignalStack::AlternateSignalStack() {
    const std::size_t size = signal_stack_size();
    void* memory =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    if (!install(memory, size)) {
        ::munmap(memory, size);
        return;
    }
    owned_ = true;
}

AlternateSignalStack::AlternateSignalStack(void* memory, std::size_t size) {
    install(memory, size);
}

bool AlternateSignalStack::install(void* memory, std::size_t size) {
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = size;
    if (::sigaltstack(&stack, &previous_) != 0) {
        return false;
    }
    memory_ = memory;
    size_ = size;
    return true;
}

AlternateSignalStack::~AlternateSignalStack() {
    if (memory_ == nullptr) {
        return;
    }
    const bool had_none = (previous_.ss_flags & SS_DISABLE) != 0;
    if (!owned_ && had_none) {
        return;
    }
    // A sanitizer that set up its own stack releases it when the thread ends, so it must be
    // the one in place by then.
    if (had_none) {
        previous_ = stack_t{};
        previous_.ss_flags = SS_DISABLE;
    }
    ::sigaltstack(&previous_, nullptr);
    if (owned_) {
        ::munmap(memory_, size_);
    }
}

}  // namespace platform
