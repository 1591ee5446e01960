#include "runner/format/terminal/color_rule.hpp"

#include "platform/terminal_query.hpp"

namespace runner {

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
    return capture_on && platform::is_terminal(fd);
}

}  // namespace runner
