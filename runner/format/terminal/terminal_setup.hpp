#pragma once

#include <memory>
#include <string_view>

#include "platform/environment.hpp"
#include "runner/format/writer.hpp"
#include "runner/options/run_options.hpp"

namespace runner {
// The TerminalWriter for standard output, writing through `out`; null when there is none and
// output is plain bytes. Reads TERM, TERMINFO, TERMINFO_DIRS, HOME and MSYSCON from env.
std::unique_ptr<TerminalWriter> setup_terminal(Writer& out, const platform::Environment& env);
// --color always/never/auto; auto: capture on and fd is a terminal (isatty) or an msys/cygwin pty
// pipe.
bool color_enabled(ColorChoice choice, bool capture_on, int fd);
// Pure: a pipe name starting with "msys-" or "cygwin-" and containing "-pty".
bool is_terminal_pipe_name(std::string_view name);
}  // namespace runner
