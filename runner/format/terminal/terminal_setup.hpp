#pragma once

#include <memory>

#include "platform/environment.hpp"
#include "runner/format/terminal/console/console_api.hpp"
#include "runner/format/writer.hpp"

namespace runner {

// The TerminalWriter for standard output, writing through `out`; null when there is none and
// output is plain bytes. Reads TERM, TERMINFO, TERMINFO_DIRS, HOME and MSYSCON from env.
std::unique_ptr<TerminalWriter> setup_terminal(Writer& out, const platform::Environment& env);

// The same set-up with the system's console passed in: null where there is none.
std::unique_ptr<TerminalWriter> choose_terminal(Writer& out, const platform::Environment& env,
                                                ConsoleApi* console);

}  // namespace runner
