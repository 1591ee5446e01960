#pragma once

#include "runner/options/run_options.hpp"

namespace runner {

// --color always/never/auto; auto: capture on and fd is an interactive terminal.
bool color_enabled(ColorChoice choice, bool capture_on, int fd);

}  // namespace runner
