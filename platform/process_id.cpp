#include "platform/process_id.hpp"

#include <unistd.h>

namespace platform {

int current_process_id() noexcept {
    return ::getpid();
}

}  // namespace platform
