/*
 * Changes the calling thread's signal mask from lists of signal numbers. SavedSignalMask also
 * keeps the previous mask as raw bytes, so block() must come before put_back(), on the same
 * thread.
 */
#include "platform/signal_mask.hpp"

#include <pthread.h>
#include <signal.h>

#include <cstring>

namespace platform {
namespace {

sigset_t set_of(std::span<const int> signals) noexcept {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : signals) {
        sigaddset(&set, signal);
    }
    return set;
}

}  // namespace

bool block_signals(std::span<const int> signals) noexcept {
    const sigset_t set = set_of(signals);
    // SIG_BLOCK adds to the mask, so signals that were blocked before stay blocked.
    return ::pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

bool unblock_signals(std::span<const int> signals) noexcept {
    const sigset_t set = set_of(signals);
    return ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr) == 0;
}

bool SavedSignalMask::block(std::span<const int> signals) noexcept {
    static_assert(sizeof(sigset_t) <= sizeof mask_);
    static_assert(alignof(sigset_t) <= alignof(std::max_align_t));
    const sigset_t set = set_of(signals);
    sigset_t previous;
    sigemptyset(&previous);
    const bool changed = ::pthread_sigmask(SIG_BLOCK, &set, &previous) == 0;
    std::memcpy(mask_, &previous, sizeof previous);
    return changed;
}

void SavedSignalMask::put_back() const noexcept {
    // SIG_SETMASK replaces the whole mask, so other changes made since block() are undone too, and
    // a signal that was blocked before it stays blocked.
    sigset_t previous;
    std::memcpy(&previous, mask_, sizeof previous);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace platform
