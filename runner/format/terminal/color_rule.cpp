#include <unistd.h>

#include "runner/format/terminal/terminal_setup.hpp"

namespace runner {

bool is_terminal_pipe_name(std::string_view name) {
    return (name.starts_with("msys-") || name.starts_with("cygwin-")) && name.contains("-pty");
}

bool color_enabled(ColorChoice choice, bool capture_on, int fd) {
    switch (choice) {
        case ColorChoice::always:
            return true;
        case ColorChoice::never:
            return false;
        case ColorChoice::auto_detect:
            break;
    }
    // Pipes carry no name of their own here, so only a real terminal counts.
    return capture_on && ::isatty(fd) == 1;
}

}  // namespace runner
