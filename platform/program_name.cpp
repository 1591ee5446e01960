/*
 * Returns glibc's own short program name as a view, without copying.
 */
#include "platform/program_name.hpp"

#include <errno.h>

namespace platform {

std::string_view program_short_name() noexcept {
    return program_invocation_short_name;
}

}  // namespace platform
