/*
 * Asks isatty; a descriptor that is not open counts as no terminal.
 */
#include "platform/terminal_query.hpp"

#include <unistd.h>

namespace platform {

bool is_terminal(int fd) noexcept {
    return ::isatty(fd) == 1;
}

}  // namespace platform
