#pragma once

#include <signal.h>

#include <cstddef>

namespace platform {

// The size an alternate signal stack is given: enough for a crash report.
std::size_t signal_stack_size();

// An alternate signal stack for the current thread, so that a fatal signal is still reported
// when the thread's own stack has overflowed. Destroyed on the same thread, it puts back the
// stack that the thread had before (none, or a sanitizer's) and frees its memory. Without
// memory for it the thread keeps what it had.
class AlternateSignalStack {
  public:
    AlternateSignalStack();
    // On memory that the caller owns and keeps until the thread has ended. When the thread had
    // no stack before, none is put back: the thread's end discards the setting.
    AlternateSignalStack(void* memory, std::size_t size);
    ~AlternateSignalStack();
    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

    bool installed() const { return memory_ != nullptr; }

  private:
    bool install(void* memory, std::size_t size);

    void* memory_ = nullptr;
    bool owned_ = false;
    std::size_t size_ = 0;
    stack_t previous_{};
};

}  // namespace platform
