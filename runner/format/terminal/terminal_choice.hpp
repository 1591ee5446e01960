#pragma once

#include <memory>

#include "platform/environment.hpp"
#include "runner/format/terminal/console_api.hpp"
#include "runner/format/terminal/terminfo_description.hpp"
#include "runner/format/writer.hpp"

namespace runner {

// The description used under mintty when none is found.
terminfo::TerminfoDescription mintty_description();

// The terminal set-up with the system's console passed in: null where there is none.
std::unique_ptr<TerminalWriter> choose_terminal(Writer& out, const platform::Environment& env,
                                                ConsoleApi* console);

}  // namespace runner
