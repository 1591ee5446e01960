/*
 * Tells a pseudo-terminal pipe by its case-sensitive prefix plus "-pty" anywhere.
 */
#include "runner/format/terminal/console/pipe_name.hpp"

namespace runner {

bool is_terminal_pipe_name(std::string_view name) {
    return (name.starts_with("msys-") || name.starts_with("cygwin-")) && name.contains("-pty");
}

}  // namespace runner
