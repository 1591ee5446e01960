#pragma once

#include <string_view>

namespace runner {

// Whether a pipe's name is that of a terminal emulator's pseudo-terminal (msys and cygwin
// name theirs "msys-...-pty..." and "cygwin-...-pty..."), so that output to it counts as a
// terminal on systems that have such consoles.
bool is_terminal_pipe_name(std::string_view name);

}  // namespace runner
