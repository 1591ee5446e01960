/*
 * Installs, resets, saves and restores signal actions through sigaction, and ends the process by a
 * signal. SavedSignalAction keeps the system's structure as raw bytes, with signal_ at 0 until
 * save() has run, so that ignores() and put_back() can tell whether anything is kept.
 */
#include "platform/signal_action.hpp"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/signal_mask.hpp"

namespace platform {

void set_signal_handler(int signal, SignalHandler handler, InterruptedCalls interrupted) noexcept {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_ONSTACK | (interrupted == InterruptedCalls::restart ? SA_RESTART : 0);
    // No further signals are blocked while the handler runs, so a different one can interrupt it.
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void set_default_signal_action(int signal) noexcept {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void ignore_signal(int signal) noexcept {
    std::signal(signal, SIG_IGN);
}

void end_by_signal(int signal) noexcept {
    // The default action comes before the unblocking: a signal already pending is delivered as
    // soon as it is unblocked, and would otherwise run the old handler.
    set_default_signal_action(signal);
    const int signals[] = {signal};
    unblock_signals(signals);
    ::raise(signal);
    // Only a signal that the default action ignores or that stays blocked gets here.
    ::_exit(128 + signal);
}

void SavedSignalAction::save(int signal) noexcept {
    static_assert(sizeof(struct sigaction) <= sizeof action_);
    static_assert(alignof(struct sigaction) <= alignof(std::max_align_t));
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    // Copied as bytes because the header declares plain storage; the assertions above guarantee
    // that it fits.
    std::memcpy(action_, &action, sizeof action);
    signal_ = signal;
}

bool SavedSignalAction::ignores() const noexcept {
    struct sigaction action;
    std::memcpy(&action, action_, sizeof action);
    return signal_ != 0 && action.sa_handler == SIG_IGN;
}

void SavedSignalAction::put_back() const noexcept {
    if (signal_ == 0) {
        return;
    }
    struct sigaction action;
    std::memcpy(&action, action_, sizeof action);
    ::sigaction(signal_, &action, nullptr);
}

}  // namespace platform
