#include "platform/pause.hpp"

#include <time.h>

namespace platform {

void pause_for_ns(long nanoseconds) noexcept {
    timespec step{0, nanoseconds};
    ::nanosleep(&step, nullptr);
}

}  // namespace platform
