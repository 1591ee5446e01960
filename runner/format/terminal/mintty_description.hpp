#pragma once

#include "runner/format/terminal/terminfo_description.hpp"

namespace runner {

// The description used under mintty when none is found.
terminfo::TerminfoDescription mintty_description();

}  // namespace runner
