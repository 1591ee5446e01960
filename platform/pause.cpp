/*
 * Puts the calling thread to sleep; a handled signal cuts pause_for_ns short, while pause_forever
 * sleeps again.
 */
#include "platform/pause.hpp"

#include <time.h>
#include <unistd.h>

namespace platform {

void pause_for_ns(long nanoseconds) noexcept {
    timespec step{0, nanoseconds};
    ::nanosleep(&step, nullptr);
}

void pause_forever() noexcept {
    for (;;) {
        ::pause();
    }
}

}  // namespace platform
