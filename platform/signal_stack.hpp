#pragma once

#include <signal.h>

#include <cstddef>

namespace platform {

// An alternate signal stack for the current thread, so that a fatal signal is still reported
// when the thread's own stack has overflowed. Destroyed on the same thread, it puts back the
// stack that the thread had before (none, or a sanitizer's) and frees its memory. Without
// memory for it the thread keeps what it had.
class AlternateSignalStack {
  public:
    AlternateSignalStack();
    ~AlternateSignalStack();
    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

    bool installed() const { return memory_ != nullptr; }

  private:
    void* memory_ = nullptr;
    std::size_t size_ = 0;
    stack_t previous_{};
};

}  // namespace platform
