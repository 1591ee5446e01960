/*
 * Tells the run's process from its forked children: a fork copies the recorded id, while getpid
 * gives the child's own, so the two differ there.
 */
#include "platform/process_id.hpp"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

std::atomic<int> run_process{0};

}  // namespace

int current_process_id() noexcept {
    return ::getpid();
}

void record_run_process() noexcept {
    run_process.store(current_process_id(), std::memory_order_relaxed);
}

bool in_forked_child() noexcept {
    const int recorded = run_process.load(std::memory_order_relaxed);
    return recorded != 0 && recorded != current_process_id();
}

void add_forked_child_hook(void (*hook)()) noexcept {
    ::pthread_atfork(nullptr, nullptr, hook);
}

}  // namespace platform
