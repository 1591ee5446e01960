#pragma once

#include <cstddef>
#include <span>

namespace platform {

// Blocks the signals on the calling thread; true when the mask was changed. Threads that it
// starts afterwards inherit the mask.
bool block_signals(std::span<const int> signals) noexcept;

// Unblocks the signals on the calling thread; true when the mask was changed.
// Async-signal-safe.
bool unblock_signals(std::span<const int> signals) noexcept;

// The calling thread's signal mask as it stood before a change, to be put back on that thread.
class SavedSignalMask {
  public:
    // Blocks the signals on the calling thread as block_signals() does, and keeps the mask that
    // the thread had before; true when the mask was changed.
    bool block(std::span<const int> signals) noexcept;
    // Makes the kept mask the calling thread's again.
    void put_back() const noexcept;

  private:
    // The system's description of the mask, which no header outside the platform sees.
    alignas(std::max_align_t) std::byte mask_[128]{};
};

}  // namespace platform
