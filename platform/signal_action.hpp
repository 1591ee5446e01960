#pragma once

#include <cstddef>

namespace platform {

// A signal handler; it is given the signal's number.
using SignalHandler = void (*)(int signal);

// What a system call that a handled signal interrupted does once the handler returns.
enum class InterruptedCalls { fail, restart };

// Runs `handler` for each later `signal`, on the thread's alternate signal stack when it has one
// (platform/signal_stack.hpp), with that signal blocked meanwhile.
void set_signal_handler(int signal, SignalHandler handler, InterruptedCalls interrupted) noexcept;

// Gives the signal its default action again. Async-signal-safe.
void set_default_signal_action(int signal) noexcept;

// Makes the process ignore the signal.
void ignore_signal(int signal) noexcept;

// Ends the process by the signal's default action, whatever handler is installed for it and
// whether the thread blocks it or not; a signal whose default action is to be ignored ends it
// with status 128 + signal instead. Async-signal-safe.
[[noreturn]] void end_by_signal(int signal) noexcept;

// A signal's action as it stood when saved, to be put back later.
class SavedSignalAction {
  public:
    // Keeps the signal's action as it stands now.
    void save(int signal) noexcept;
    // True when the kept action ignores the signal (as nohup leaves SIGHUP).
    bool ignores() const noexcept;
    // Makes the kept action the signal's action again; nothing before save().
    void put_back() const noexcept;

  private:
    int signal_ = 0;
    // The system's description of the action, which no header outside the platform sees.
    alignas(std::max_align_t) std::byte action_[160]{};
};

}  // namespace platform
